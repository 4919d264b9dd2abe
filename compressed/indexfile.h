// A stored index: the in-memory index of a compressed thesaurus written to a file
// of its own, and mapped read-only by every process that answers from that
// thesaurus, so that they share one build and its pages.
//
// The file, in this machine's byte order and struct layout (a file written by
// another kind of machine is of another version):
//   header   4096 bytes (CThesStoredHeader): magic "LXVINDEX", version, a byte
//            order mark, the thesaurus file's stamp (device, inode, size,
//            modification and change times, the checksum of its header, tables and
//            sampled records) and first record, its real path, the index's counts,
//            the section table, and the XXH3 checksum of all of it;
//   sections each at a multiple of 64 bytes: kind, flags, offset, size and the
//            XXH3 checksum of its bytes in the table. The index's own six sections
//            (compressed/indexlayout.h) are required; a section of a kind a reader
//            does not know is passed over unless its flags say it is required, so
//            that further tables built with the index are added as sections of
//            their own. The first of them, optional: the table of the words by
//            their folded letters (base/foldedkeys.h, FoldedKeys_Stored), where
//            the index had made it when it was stored.
// A stored index is used only when every check holds (see CThesStored_Map); any
// other file gives no index, with the reason, and the caller builds one.
#pragma once

#include "compressed/indexlayout.h"
#include "platform/replacefile.h"

#include <cstdint>
#include <cstdio>
#include <sys/types.h>

const uint32_t CThesStoredVersion = 1;
const uint32_t CThesStoredHeaderBytes = 4096;
const uint32_t CThesStoredMaxSections = 16;
const uint32_t CThesStoredSectionRequired = 1; // a reader that does not know the kind must not use the file

struct CThesStoredSection {
    uint32_t kind; // CThesIndexSection, or a later kind
    uint32_t flags;
    uint64_t offset; // from the start of the file
    uint64_t bytes;
    uint64_t checksum; // XXH3 of the section's bytes
};

struct CThesStoredHeader {
    char magic[8];
    uint32_t version;
    uint32_t headerBytes;
    uint64_t byteOrder; // 0x0102030405060708 as written
    CThesFileStamp stamp;
    uint32_t firstRecord;
    uint32_t sectionCount;
    // The index's counts (CThesIndex's fields of the same names).
    uint32_t recordBytes, recordCount, lastRecord, blockCount, refCount, wordRefSize;
    uint32_t wordBytes, wordCount, slotCount, slotSize, slotOffsetBits;
    uint32_t partitionSlots[CThesIndexPartitions + 1];
    CThesIndexTail tails[CThesIndexTails];
    CThesStoredSection sections[CThesStoredMaxSections];
    char thesaurusPath[2048]; // "" when the real path is longer
    uint64_t checksum;        // XXH3 of every byte before it
};
static_assert(sizeof(CThesStoredHeader) <= CThesStoredHeaderBytes);

// Why a stored index gave no index.
enum class CThesStoredRefusal {
    None,
    Missing,
    NotTrusted,   // not a regular file, not the user's, root's or the thesaurus owner's, or writable by others
    NotAnIndex,   // no magic
    OtherVersion, // another version, byte order or required section
    OtherFile,    // made for another file, or the file as it was before
    Truncated,
    Damaged,      // a checksum or a count that does not hold
    Unreadable,   // a read or the mapping failed
    OutOfMemory,
};

// The XXH3 checksum of bytes of a mapped stored index, hashed a window at a time
// with each window's pages let go of afterwards (they stay in the page cache), so
// that only the pages lookups touch stay the process's resident pages.
uint64_t CThesStored_MappedChecksum(const uint8_t *start, uint64_t bytes);

// The words of a refusal for the log ("damaged (a checksum does not match)").
const char *CThesStored_Reason(CThesStoredRefusal refusal);

// Maps the stored index at path when it is the index of the thesaurus file that
// stamp and firstRecord describe (tables: that file's, as read with this stamp),
// owned by the running user, root or thesaurusOwner and writable by no one else,
// whole, of this version, and every checksum and count holds: the index (its
// storage the mapping), or nullptr with *refusal.
CThesIndex *CThesStored_Map(const char *path, const CThesFileStamp &stamp, uint32_t firstRecord,
                            const CThesTables &tables, uid_t thesaurusOwner, CThesStoredRefusal *refusal);

// Writes index to stream as a stored index, recording thesaurusPath (its real
// path) in it: false at a write error.
bool CThesStored_Write(const CThesIndex &index, const char *thesaurusPath, FILE *stream);

// Replaces the file at path by index stored (platform/replacefile.h), readable by
// whom thesaurusMode lets read the thesaurus and writable by its owner alone:
// ReplaceDone, or the step that failed with errno set.
ReplaceStep CThesStored_Save(const CThesIndex &index, const char *thesaurusPath, const char *path,
                             mode_t thesaurusMode);

// The real path of the thesaurus a stored index at path was made for ("" when it
// is no stored index of this version or records none), into out of size bytes.
void CThesStored_ThesaurusOf(const char *path, char *out, size_t size);
