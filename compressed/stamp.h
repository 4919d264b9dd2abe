// A compressed thesaurus file's stamp: what tells whether the file is still the
// one that was read. Its identity, size and times come from fstat; a checksum of
// its header, tables and a sample of its records catches a same-size rewrite in
// place within the clock's tick on a filesystem whose times count whole seconds.
// The sample is read again only while the file's times are too recent to tell
// such a rewrite (see CThes_WatchStamp).
#pragma once

#include <cstdint>

struct CThesFileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    int64_t changedSeconds = 0;
    int64_t changedNanoseconds = 0;
    uint64_t sample = 0; // the checksum of the header, the tables and the sampled records
    bool operator==(const CThesFileStamp &other) const = default;
};

// Reads the stamp of the file open on descriptor, its sample included: false when
// the file cannot be examined or read.
bool CThes_ReadStamp(int descriptor, CThesFileStamp *stamp);

// A stamp as a handle keeps it from one check to the next, and whether the file's
// times had settled when it was read: at least two seconds old, so that any later
// write gives another change time on a filesystem of 1- or 2-second times.
struct CThesStampWatch {
    CThesFileStamp stamp;
    bool settled = false;
    bool known = false; // false until the first successful read
};

// Reads the stamp of the file open on descriptor into watch, reading its sample
// only where fstat alone cannot tell (the status differs from the last one, or it
// had not settled then): false when the file cannot be examined or read (watch
// then knows nothing).
bool CThes_WatchStamp(int descriptor, CThesStampWatch *watch);
