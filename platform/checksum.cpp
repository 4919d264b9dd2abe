// Checksums of file contents: XXH3 over bytes handed in, read with pread, or
// passed through a reading stream (fopencookie) on their way to a reader.
#include "platform/checksum.h"

#include <cerrno>
#include <new>
#include <unistd.h>
#define XXH_INLINE_ALL // compiled in from the header, as the compressed store's checksums are
#include <xxhash.h>

namespace {

// Bytes from a buffer, a descriptor or a stream all go through FileChecksum_Add into XXH3's
// streaming state, which lives as raw bytes in the caller's FileChecksum. FileChecksum_Begin must
// come first, since the struct starts uninitialised, and bytes must be added in file order. How
// they are cut into pieces does not change the sum, so pread blocks and stdio reads of the same
// content agree.
static_assert(sizeof(XXH3_state_t) <= sizeof(FileChecksum::state) && alignof(XXH3_state_t) <= 64,
              "FileChecksum holds XXH3's state");

XXH3_state_t *stateOf(FileChecksum *checksum) { return reinterpret_cast<XXH3_state_t *>(checksum->state); }

} // namespace

void FileChecksum_Begin(FileChecksum *checksum) { XXH3_64bits_reset(stateOf(checksum)); }

void FileChecksum_Add(FileChecksum *checksum, const void *bytes, size_t length)
{
    XXH3_64bits_update(stateOf(checksum), bytes, length);
}

bool FileChecksum_AddRange(FileChecksum *checksum, int descriptor, int64_t offset, int64_t count, char *buffer,
                           size_t size)
{
    while (count > 0) {
        // Compared as int64_t so that a huge count is not narrowed: with a 65536-byte buffer,
        // 100000 bytes are read as 65536, then 34464.
        size_t want = count < int64_t(size) ? size_t(count) : size;
        ssize_t got = ::pread(descriptor, buffer, want, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        // The file's end before count is a success; FileChecksum_OfFile relies on this when it
        // passes INT64_MAX.
        if (got == 0)
            break;
        FileChecksum_Add(checksum, buffer, size_t(got));
        offset += got;
        count -= got;
    }
    return true;
}

uint64_t FileChecksum_End(const FileChecksum *checksum)
{
    return XXH3_64bits_digest(reinterpret_cast<const XXH3_state_t *>(checksum->state));
}

bool FileChecksum_OfFile(int descriptor, uint64_t *sum)
{
    FileChecksum checksum;
    FileChecksum_Begin(&checksum);
    char buffer[65536];
    if (!FileChecksum_AddRange(&checksum, descriptor, 0, INT64_MAX, buffer, sizeof buffer))
        return false;
    *sum = FileChecksum_End(&checksum);
    return true;
}

namespace {

struct ReadThrough {
    std::FILE *file;
    FileChecksum *checksum;
};

ssize_t readThrough(void *cookie, char *into, size_t size)
{
    ReadThrough *through = static_cast<ReadThrough *>(cookie);
    size_t got = std::fread(into, 1, size, through->file);
    // Bytes that arrive before an error are still summed and handed on; -1 is returned only when
    // there are none.
    if (got == 0 && std::ferror(through->file))
        return -1;
    FileChecksum_Add(through->checksum, into, got);
    return ssize_t(got);
}

int closeThrough(void *cookie)
{
    ReadThrough *through = static_cast<ReadThrough *>(cookie);
    int closed = std::fclose(through->file);
    delete through;
    return closed;
}

} // namespace

std::FILE *FileChecksum_ReadThrough(std::FILE *file, FileChecksum *checksum)
{
    ReadThrough *through = new (std::nothrow) ReadThrough{file, checksum};
    if (!through)
        return nullptr;
    // Without a seek function the stream cannot be repositioned, so no byte is summed twice or out
    // of order.
    cookie_io_functions_t functions = {readThrough, nullptr, nullptr, closeThrough};
    std::FILE *stream = fopencookie(through, "rb", functions);
    // closeThrough runs only for a stream that exists, so the record is freed here.
    if (!stream)
        delete through;
    return stream;
}
