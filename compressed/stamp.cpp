// The stamp of a compressed thesaurus file. The workload is one fstat per lookup
// sequence; the sample (the first 8 KiB, which hold the header, the tables and the
// first records, then 16 pieces spread over the rest and the last piece) is read
// with pread, about 12 KiB, at most once per sequence and only for a file changed
// in the last two seconds, and summed by platform/checksum.h.
#include "compressed/stamp.h"

#include "platform/checksum.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int64_t headBytes = 8192;
const int64_t pieceBytes = 256;
const int pieces = 16;
const int64_t settleNanoseconds = 2'000'000'000;

void statusOf(const struct stat &info, CThesFileStamp *stamp)
{
    stamp->device = uint64_t(info.st_dev);
    stamp->inode = uint64_t(info.st_ino);
    stamp->size = int64_t(info.st_size);
    stamp->modifiedSeconds = int64_t(info.st_mtim.tv_sec);
    stamp->modifiedNanoseconds = int64_t(info.st_mtim.tv_nsec);
    stamp->changedSeconds = int64_t(info.st_ctim.tv_sec);
    stamp->changedNanoseconds = int64_t(info.st_ctim.tv_nsec);
}

bool sameStatus(const CThesFileStamp &left, const CThesFileStamp &right)
{
    CThesFileStamp withoutSample = right;
    withoutSample.sample = left.sample;
    return left == withoutSample;
}

// Adds up to count bytes at offset to the sample (fewer where the file ended
// meanwhile: its size then tells the next check): false at a read error.
bool sampleAt(int descriptor, FileChecksum *checksum, char *into, int64_t count, int64_t offset)
{
    return FileChecksum_AddRange(checksum, descriptor, offset, count, into, size_t(headBytes));
}

bool readSample(int descriptor, int64_t size, uint64_t *sample)
{
    FileChecksum checksum;
    FileChecksum_Begin(&checksum);
    char bytes[headBytes];
    if (!sampleAt(descriptor, &checksum, bytes, std::min(size, headBytes), 0))
        return false;
    if (size > headBytes) {
        // Evenly spread pieces of the rest, the last one ending with the file.
        int64_t rest = size - headBytes;
        for (int piece = 1; piece <= pieces; ++piece) {
            int64_t length = std::min(pieceBytes, rest);
            int64_t offset = headBytes + (rest - length) * piece / pieces;
            if (!sampleAt(descriptor, &checksum, bytes, length, offset))
                return false;
        }
    }
    *sample = FileChecksum_End(&checksum);
    return true;
}

int64_t nanosecondsOf(int64_t seconds, int64_t nanoseconds)
{
    return seconds * 1'000'000'000 + nanoseconds;
}

} // namespace

bool CThes_ReadStamp(int descriptor, CThesFileStamp *stamp)
{
    struct stat info;
    if (::fstat(descriptor, &info) != 0)
        return false;
    statusOf(info, stamp);
    return readSample(descriptor, stamp->size, &stamp->sample);
}

bool CThes_WatchStamp(int descriptor, CThesStampWatch *watch)
{
    // The clock is read before the file: a write after it gives a change time no
    // earlier than this second, a write before it is in the sample.
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct stat info;
    CThesFileStamp stamp;
    if (::fstat(descriptor, &info) != 0) {
        *watch = CThesStampWatch();
        return false;
    }
    statusOf(info, &stamp);
    if (watch->known && watch->settled && sameStatus(stamp, watch->stamp))
        return true;
    if (!readSample(descriptor, stamp.size, &stamp.sample)) {
        *watch = CThesStampWatch();
        return false;
    }
    int64_t latest = std::max(nanosecondsOf(stamp.modifiedSeconds, stamp.modifiedNanoseconds),
                              nanosecondsOf(stamp.changedSeconds, stamp.changedNanoseconds));
    watch->stamp = stamp;
    watch->settled = nanosecondsOf(now.tv_sec, now.tv_nsec) - latest >= settleNanoseconds;
    watch->known = true;
    return true;
}
