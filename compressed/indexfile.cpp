// The stored index's file (layout in compressed/indexfile.h): writing one from an
// index, and mapping one back after its checks. The workload of a mapping is one
// pread of the header and one XXH3 pass over the sections (about 7 MB for the
// English thesaurus, well under a millisecond from the page cache); the pages are
// the page cache's, shared by every process that maps the file.
#include "compressed/indexfile.h"

#include "base/alloc.h"
#include "base/owners.h"
#include "platform/replacefile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define XXH_INLINE_ALL // compiled in (see compressed/CMakeLists.txt)
#include <xxhash.h>

namespace {

const char storedMagic[8] = {'L', 'X', 'V', 'I', 'N', 'D', 'E', 'X'};
const uint64_t byteOrderMark = 0x0102030405060708ull;
const char *const temporaryPrefix = "AALEXOVA.IDX";

// The sections a stored index of index holds, in file order, each as the pieces
// written one after another: the index's own six, then the table of its words by
// their folded letters where the index has made it.
struct SectionView {
    CThesIndexSection kind;
    uint32_t flags;
    FoldedKeysPiece pieces[FoldedKeysPieces];
    int pieceCount;
    uint64_t bytes;
};
const int MostSections = CThesIndexSections + 1;
struct StoredSections {
    SectionView views[MostSections];
    int count = 0;
    uint32_t foldedCounts[2];
};
void sectionsOf(const CThesIndex &index, StoredSections *stored)
{
    uint64_t sizes[CThesIndexSections];
    CThesIndex_SectionSizes(index, sizes);
    const uint8_t *starts[CThesIndexSections] = {
        index.records.get(), reinterpret_cast<const uint8_t *>(index.blocks.get()),
        reinterpret_cast<const uint8_t *>(index.blockWords.get()), index.refs.get(), index.words.get(),
        index.slots.get()};
    for (int section = 0; section < CThesIndexSections; ++section)
        stored->views[section] = {CThesIndexSection(section + 1), CThesStoredSectionRequired, {{starts[section], sizes[section]}}, 1,
                                  sizes[section]};
    stored->count = CThesIndexSections;
    if (index.foldedKeysMade) {
        SectionView &folded = stored->views[stored->count++];
        folded = {CThesIndexSection::FoldedKeys, 0, {}, FoldedKeysPieces, 0};
        folded.bytes = FoldedKeys_Stored(index.foldedKeys, stored->foldedCounts, folded.pieces);
    }
}

uint64_t checksumOf(const SectionView &view)
{
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    for (int piece = 0; piece < view.pieceCount; ++piece)
        XXH3_64bits_update(&state, view.pieces[piece].start, size_t(view.pieces[piece].bytes));
    return XXH3_64bits_digest(&state);
}

uint64_t headerChecksum(const CThesStoredHeader &header)
{
    return XXH3_64bits(&header, offsetof(CThesStoredHeader, checksum));
}

// The header of index, its sections laid out behind it as in its storage.
void headerOf(const CThesIndex &index, const char *thesaurusPath, CThesStoredHeader *header)
{
    std::memset(static_cast<void *>(header), 0, sizeof *header); // no byte of padding left unset
    std::memcpy(header->magic, storedMagic, sizeof storedMagic);
    header->version = CThesStoredVersion;
    header->headerBytes = CThesStoredHeaderBytes;
    header->byteOrder = byteOrderMark;
    header->stamp = index.stamp;
    header->firstRecord = index.firstRecord;
    header->recordBytes = index.recordBytes;
    header->recordCount = index.recordCount;
    header->lastRecord = index.lastRecord;
    header->blockCount = index.blockCount;
    header->refCount = index.refCount;
    header->wordRefSize = index.wordRefSize;
    header->wordBytes = index.wordBytes;
    header->wordCount = index.wordCount;
    header->slotCount = index.slotCount;
    header->slotSize = index.slotSize;
    header->slotOffsetBits = index.slotOffsetBits;
    std::memcpy(header->partitionSlots, index.partitionSlots, sizeof header->partitionSlots);
    std::memcpy(header->tails, index.tails, sizeof header->tails);
    if (std::strlen(thesaurusPath) < sizeof header->thesaurusPath)
        std::strcpy(header->thesaurusPath, thesaurusPath);
    StoredSections stored;
    sectionsOf(index, &stored);
    uint64_t sizes[CThesIndexSections], offsets[CThesIndexSections];
    CThesIndex_SectionSizes(index, sizes);
    uint64_t end = CThesStoredHeaderBytes + CThesIndex_SectionOffsets(sizes, offsets);
    header->sectionCount = uint32_t(stored.count);
    for (int section = 0; section < stored.count; ++section) {
        const SectionView &view = stored.views[section];
        uint64_t offset = section < CThesIndexSections
                              ? CThesStoredHeaderBytes + offsets[section]
                              : (end + CThesIndexSectionAlignment - 1) / CThesIndexSectionAlignment * CThesIndexSectionAlignment;
        header->sections[section] = {uint32_t(view.kind), view.flags, offset, view.bytes, checksumOf(view)};
        end = std::max(end, offset + view.bytes);
    }
    header->checksum = headerChecksum(*header);
}

// The index's counts, as the header gives them, into index.
void countsInto(const CThesStoredHeader &header, CThesIndex &index)
{
    index.recordBytes = header.recordBytes;
    index.recordCount = header.recordCount;
    index.lastRecord = header.lastRecord;
    index.blockCount = header.blockCount;
    index.refCount = header.refCount;
    index.wordRefSize = header.wordRefSize;
    index.wordBytes = header.wordBytes;
    index.wordCount = header.wordCount;
    index.slotCount = header.slotCount;
    index.slotSize = header.slotSize;
    index.slotOffsetBits = header.slotOffsetBits;
    std::memcpy(index.partitionSlots, header.partitionSlots, sizeof index.partitionSlots);
    std::memcpy(index.tails, header.tails, sizeof index.tails);
}

// Whether the counts are those a build makes: each stream within what its offsets
// reach, the blocks those of the records, the partitions ascending to the slots'
// end, each with room for at least one empty slot, the tails within their size.
bool countsHold(const CThesIndex &index)
{
    if ((index.wordRefSize != 3 && index.wordRefSize != 4) ||
        (index.wordRefSize == 3 && index.wordBytes > (1u << 24)) ||
        index.slotOffsetBits != CThesIndex_SlotOffsetBits(index.wordBytes) ||
        index.slotSize != CThesIndex_SlotSizeFor(index.slotOffsetBits) ||
        index.blockCount != (uint64_t(index.recordCount) + CThesIndexRecordsPerBlock - 1) / CThesIndexRecordsPerBlock ||
        index.recordCount > index.recordBytes || (index.recordCount && index.lastRecord >= index.recordBytes) ||
        index.partitionSlots[0] != 0 || index.partitionSlots[CThesIndexPartitions] != index.slotCount ||
        index.wordCount >= index.slotCount)
        return false;
    for (int partition = 0; partition < CThesIndexPartitions; ++partition)
        if (index.partitionSlots[partition + 1] <= index.partitionSlots[partition])
            return false;
    for (const CThesIndexTail &tail : index.tails)
        if (tail.length > CThesIndexMaxTail)
            return false;
    return true;
}

// Finds in the header's table where each of the index's sections lies in a file of
// fileBytes bytes: None, or why not.
CThesStoredRefusal placeSections(const CThesStoredHeader &header, const CThesIndex &counts, uint64_t fileBytes,
                                 const CThesStoredSection *placed[CThesIndexSections], const CThesStoredSection **folded)
{
    if (header.sectionCount > CThesStoredMaxSections)
        return CThesStoredRefusal::Damaged;
    uint64_t sizes[CThesIndexSections];
    CThesIndex_SectionSizes(counts, sizes);
    for (int section = 0; section < CThesIndexSections; ++section)
        placed[section] = nullptr;
    *folded = nullptr;
    for (uint32_t entry = 0; entry < header.sectionCount; ++entry) {
        const CThesStoredSection &section = header.sections[entry];
        if (section.kind == uint32_t(CThesIndexSection::FoldedKeys)) {
            // Its counts and shape are checked when the table is first asked for.
            if (*folded || section.offset < CThesStoredHeaderBytes ||
                section.offset % CThesIndexSectionAlignment != 0)
                return CThesStoredRefusal::Damaged;
            if (section.offset > fileBytes || section.bytes > fileBytes - section.offset)
                return CThesStoredRefusal::Truncated;
            *folded = &section;
            continue;
        }
        if (section.kind < 1 || section.kind > uint32_t(CThesIndexSections)) {
            if (section.flags & CThesStoredSectionRequired)
                return CThesStoredRefusal::OtherVersion;
            continue; // a later table this reader does without
        }
        if (section.offset < CThesStoredHeaderBytes || section.offset % CThesIndexSectionAlignment != 0 ||
            section.bytes != sizes[section.kind - 1] || placed[section.kind - 1])
            return CThesStoredRefusal::Damaged;
        if (section.offset > fileBytes || section.bytes > fileBytes - section.offset)
            return CThesStoredRefusal::Truncated;
        placed[section.kind - 1] = &section;
    }
    for (int section = 0; section < CThesIndexSections; ++section)
        if (!placed[section])
            return CThesStoredRefusal::Damaged;
    return CThesStoredRefusal::None;
}

// Whether the file open on descriptor may be trusted as an index: a regular file of
// the running user, of root or of the thesaurus's owner, that no one else may write.
bool trusted(const struct stat &info, uid_t thesaurusOwner)
{
    return S_ISREG(info.st_mode) && (info.st_uid == geteuid() || info.st_uid == 0 || info.st_uid == thesaurusOwner) &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool readHeader(int descriptor, CThesStoredHeader *header)
{
    return ::pread(descriptor, header, sizeof *header, 0) == ssize_t(sizeof *header);
}

// The checks of a header read whole from a file of fileBytes bytes, before the
// sections are mapped.
CThesStoredRefusal headerRefusal(const CThesStoredHeader &header, const CThesFileStamp &stamp, uint32_t firstRecord)
{
    if (std::memcmp(header.magic, storedMagic, sizeof storedMagic) != 0)
        return CThesStoredRefusal::NotAnIndex;
    if (header.version != CThesStoredVersion || header.byteOrder != byteOrderMark ||
        header.headerBytes != CThesStoredHeaderBytes)
        return CThesStoredRefusal::OtherVersion;
    if (header.checksum != headerChecksum(header))
        return CThesStoredRefusal::Damaged;
    if (!(header.stamp == stamp) || header.firstRecord != firstRecord)
        return CThesStoredRefusal::OtherFile;
    return CThesStoredRefusal::None;
}

// The checks of the file open on descriptor and of its header (read into
// *header): None, or why it must not be used.
CThesStoredRefusal fileRefusal(int descriptor, uid_t thesaurusOwner, const CThesFileStamp &stamp,
                               uint32_t firstRecord, CThesStoredHeader *header, uint64_t *fileBytes)
{
    struct stat info;
    if (::fstat(descriptor, &info) != 0)
        return CThesStoredRefusal::Unreadable;
    if (!trusted(info, thesaurusOwner))
        return CThesStoredRefusal::NotTrusted;
    if (info.st_size < off_t(CThesStoredHeaderBytes))
        return info.st_size < 8 ? CThesStoredRefusal::NotAnIndex : CThesStoredRefusal::Truncated;
    *fileBytes = uint64_t(info.st_size);
    return readHeader(descriptor, header) ? headerRefusal(*header, stamp, firstRecord) : CThesStoredRefusal::Unreadable;
}

// Whether each section's bytes in the mapping at base give its checksum.
CThesStoredRefusal sectionsRefusal(const uint8_t *base, const CThesStoredSection *const placed[CThesIndexSections])
{
    for (int section = 0; section < CThesIndexSections; ++section)
        if (CThesStored_MappedChecksum(base + placed[section]->offset, placed[section]->bytes) !=
            placed[section]->checksum)
            return CThesStoredRefusal::Damaged;
    return CThesStoredRefusal::None;
}

// The index of a file whose header holds: its counts from the header, its arrays
// in the file mapped read-only (their checksums checked next). nullptr with *refusal when memory or the mapping fails.
CThesIndex *mapIndex(int descriptor, const CThesStoredHeader &header, uint64_t fileBytes,
                     const CThesStoredSection *const placed[CThesIndexSections], const CThesStoredSection *folded,
                     CThesStoredRefusal *refusal)
{
    Owned<CThesIndex> index(Lexova_New<CThesIndex>());
    void *base = index ? ::mmap(nullptr, size_t(fileBytes), PROT_READ, MAP_SHARED, descriptor, 0) : MAP_FAILED;
    if (base == MAP_FAILED) {
        *refusal = index ? CThesStoredRefusal::Unreadable : CThesStoredRefusal::OutOfMemory;
        return nullptr;
    }
    countsInto(header, *index);
    index->storage.base = static_cast<uint8_t *>(base);
    index->storage.bytes = fileBytes;
    index->storage.mapped = true;
    uint8_t *starts[CThesIndexSections];
    for (int section = 0; section < CThesIndexSections; ++section)
        starts[section] = index->storage.base + placed[section]->offset;
    CThesIndex_PointSections(*index, starts);
    if (folded) {
        index->storedFoldedKeys = index->storage.base + folded->offset;
        index->storedFoldedKeysBytes = folded->bytes;
        index->storedFoldedKeysChecksum = folded->checksum;
    }
    return index.release();
}

} // namespace

uint64_t CThesStored_MappedChecksum(const uint8_t *start, uint64_t bytes)
{
    const uint64_t window = 1 << 20;
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    for (uint64_t done = 0; done < bytes; done += window) {
        const uint8_t *from = start + done;
        uint64_t length = std::min(window, bytes - done);
        XXH3_64bits_update(&state, from, size_t(length));
        uintptr_t pageStart = reinterpret_cast<uintptr_t>(from) / page * page;
        ::madvise(reinterpret_cast<void *>(pageStart), size_t(reinterpret_cast<uintptr_t>(from) + length - pageStart),
                  MADV_DONTNEED);
    }
    return XXH3_64bits_digest(&state);
}

const char *CThesStored_Reason(CThesStoredRefusal refusal)
{
    switch (refusal) {
    case CThesStoredRefusal::None:
        return "used";
    case CThesStoredRefusal::Missing:
        return "missing";
    case CThesStoredRefusal::NotTrusted:
        return "not a regular file of the user, root or the thesaurus's owner, or writable by others";
    case CThesStoredRefusal::NotAnIndex:
        return "not a stored index";
    case CThesStoredRefusal::OtherVersion:
        return "of another version";
    case CThesStoredRefusal::OtherFile:
        return "made for another file, or for this one before it changed";
    case CThesStoredRefusal::Truncated:
        return "truncated";
    case CThesStoredRefusal::Damaged:
        return "damaged (a checksum or a count does not hold)";
    case CThesStoredRefusal::Unreadable:
        return "unreadable";
    case CThesStoredRefusal::OutOfMemory:
        return "out of memory";
    }
    return "refused";
}

CThesIndex *CThesStored_Map(const char *path, const CThesFileStamp &stamp, uint32_t firstRecord,
                            const CThesTables &tables, uid_t thesaurusOwner, CThesStoredRefusal *refusal)
{
    int descriptor = ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0) {
        *refusal = errno == ENOENT || errno == ENOTDIR ? CThesStoredRefusal::Missing
                   : errno == ELOOP                     ? CThesStoredRefusal::NotTrusted
                                                        : CThesStoredRefusal::Unreadable;
        return nullptr;
    }
    CThesStoredHeader header;
    CThesIndex counts; // the header's counts, checked before anything is mapped
    uint64_t fileBytes = 0;
    const CThesStoredSection *placed[CThesIndexSections], *folded = nullptr;
    CThesIndex *index = nullptr;
    *refusal = fileRefusal(descriptor, thesaurusOwner, stamp, firstRecord, &header, &fileBytes);
    if (*refusal == CThesStoredRefusal::None) {
        countsInto(header, counts);
        *refusal = countsHold(counts) ? placeSections(header, counts, fileBytes, placed, &folded) : CThesStoredRefusal::Damaged;
    }
    if (*refusal == CThesStoredRefusal::None)
        index = mapIndex(descriptor, header, fileBytes, placed, folded, refusal);
    ::close(descriptor); // the mapping stays
    if (index && (*refusal = sectionsRefusal(index->storage.base, placed)) != CThesStoredRefusal::None) {
        Lexova_Delete(index);
        index = nullptr;
    }
    if (index) {
        index->stamp = stamp;
        index->firstRecord = firstRecord;
        index->tables = tables;
    }
    return index;
}

bool CThesStored_Write(const CThesIndex &index, const char *thesaurusPath, FILE *stream)
{
    // The table of folded words goes with it, made now where no lookup has made it
    // yet, so that no process that maps the file builds it again.
    CThesIndex_FoldedKeys(&index);
    OwnedBlock<CThesStoredHeader> header(static_cast<CThesStoredHeader *>(Lexova_Alloc(sizeof(CThesStoredHeader))));
    if (!header) {
        errno = ENOMEM;
        return false;
    }
    headerOf(index, thesaurusPath, header.get());
    static const uint8_t zeros[CThesStoredHeaderBytes] = {};
    bool written = std::fwrite(header.get(), 1, sizeof *header, stream) == sizeof *header &&
                   std::fwrite(zeros, 1, CThesStoredHeaderBytes - sizeof *header, stream) ==
                       CThesStoredHeaderBytes - sizeof *header;
    StoredSections stored;
    sectionsOf(index, &stored);
    for (uint32_t section = 0; written && section < header->sectionCount; ++section) {
        const CThesStoredSection &entry = header->sections[section];
        long at = std::ftell(stream);
        written = at >= 0 && uint64_t(at) <= entry.offset &&
                  std::fwrite(zeros, 1, size_t(entry.offset - uint64_t(at)), stream) == entry.offset - uint64_t(at);
        for (int piece = 0; written && piece < stored.views[section].pieceCount; ++piece) {
            const FoldedKeysPiece &bytes = stored.views[section].pieces[piece];
            written = std::fwrite(bytes.start, 1, size_t(bytes.bytes), stream) == bytes.bytes;
        }
    }
    return written;
}

ReplaceStep CThesStored_Save(const CThesIndex &index, const char *thesaurusPath, const char *path,
                             mode_t thesaurusMode)
{
    FileReplacement replacement;
    FILE *stream = nullptr;
    ReplaceStep begun = ReplaceFile_Begin(&replacement, path, temporaryPrefix, nullptr, &stream);
    if (begun != ReplaceDone)
        return begun;
    // Readable as the thesaurus is, writable by its owner alone: a stored index
    // that others could write would not be trusted.
    if (::fchmod(fileno(stream), (thesaurusMode & 0444) | 0600) != 0 || !CThesStored_Write(index, thesaurusPath, stream)) {
        ReplaceFile_Abandon(&replacement, stream);
        return ReplaceWriteFailed;
    }
    return ReplaceFile_Commit(&replacement, stream, AfterFailedRename::RemoveTemporary);
}

void CThesStored_ThesaurusOf(const char *path, char *out, size_t size)
{
    out[0] = '\0';
    int descriptor = ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return;
    OwnedBlock<CThesStoredHeader> header(static_cast<CThesStoredHeader *>(Lexova_Alloc(sizeof(CThesStoredHeader))));
    if (header && readHeader(descriptor, header.get()) &&
        std::memcmp(header->magic, storedMagic, sizeof storedMagic) == 0 && header->version == CThesStoredVersion &&
        header->checksum == headerChecksum(*header) && std::strlen(header->thesaurusPath) < size)
        std::strcpy(out, header->thesaurusPath);
    ::close(descriptor);
}
