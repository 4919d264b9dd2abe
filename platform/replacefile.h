// Replacing a file through a temporary file beside it: the one way every writer
// (text saves, compressions, profiles, importers, dump) puts a new file in place.
//
// The policy:
// - The temporary is made in the folder of the file replaced (for a target that is a
//   symbolic link, the folder of the file the links finally lead to) under a unique
//   name: the writer's prefix, ".", six random letters or digits and a mark no one
//   gives a file of their own ("AALEXOVA.TMP.k3Zq9a.lexova-partial"). It is created with O_CREAT|O_EXCL|O_NOFOLLOW, a new name
//   is tried while one exists, and no other file is ever removed, so two writers in
//   one folder never touch each other's temporaries.
// - The temporary takes the target's permission bits, owner and group. A save that
//   cannot keep the owner (another user's file, saved by someone who is not root)
//   is refused as not writable (EPERM): a save never gives a file away. A group
//   the saver is not in is let go. A new file gets 0666 less the umask, as fopen gives.
// - The data is written, flushed, synced and closed, every error checked, then
//   renamed over the target, then the folder is synced. A link is kept and its
//   destination replaced.
// - Only a regular file is replaced: a target that exists and is anything else (a
//   device node, a FIFO, a folder, a socket; after following links) is refused before
//   anything is written, so that no writer turns /dev/null into a file.
// - A target that exists and that the user may not write is not replaced; for root,
//   who passes every access check, that is a target without any write permission bit.
// - When the caller gives the identity of the file it read, a target that is no
//   longer that file (another device, inode, size, modification or change time, or
//   gone) is not replaced. The change time is set by the system on every write and
//   cannot be set back, so a same-size rewrite with its modification time restored
//   is seen too; where the caller summed the bytes it read, the target's bytes are
//   summed again and must match, so a same-size rewrite within the clock's tick of
//   a filesystem with whole-second times is seen as well. An advisory lock (flock)
//   on the target covers this check and the rename.
// - Temporaries do not pile up: a writer holds a lock (flock) on its temporary from
//   its making to its end, and before making one removes what a killed writer of
//   its own prefix left in that folder, and only what is provably that: regular
//   files of the exact name pattern with its mark, owned by the running user, with
//   one link, older than this process, locked by nobody, still writable by their
//   owner. A complete temporary kept after a failed rename is made read-only, so it
//   stays.
// - The old file is never deleted or truncated: on any failure the temporary is
//   removed and the target is untouched, except that a caller may keep the complete
//   temporary after a failed rename (it is then the only copy of the new file).
// - Paths are never cut: a path that does not fit PATH_MAX is refused.
//
// The functions report which step failed and leave errno set; writers choose their
// own result codes and log lines from that. Nothing here logs.
#pragma once

#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <sys/types.h>

// Which file a path named when it was read: a file that differs in any of these is
// another file, or the same one changed.
struct FileIdentity {
    bool known; // false: nothing was captured, nothing is checked
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed; // st_ctim: no program can set it back
    bool summed;      // sum holds the checksum of every byte read (platform/checksum.h)
    uint64_t sum;
};

// The identity of the open file descriptor (known false when fstat fails).
FileIdentity FileIdentity_OfDescriptor(int descriptor);

// The step at which a replacement stopped.
enum ReplaceStep {
    ReplaceDone,             // the target holds the new content (or, from Begin: go on writing)
    ReplaceNoTemporary,      // the temporary (or its folder) could not be opened, or a path is too long
    ReplaceWriteFailed,      // writing, flushing, syncing or closing the temporary, or syncing the folder
    ReplaceRenameFailed,     // the rename over the target
    ReplaceNotWritable,      // the target exists and the user may not write it
    ReplaceNotRegularFile,   // the target exists and is not a regular file (errno EISDIR for a folder, else EINVAL)
    ReplaceChangedSinceRead, // the target is no longer the file that was read
};

// What to do with a complete temporary whose rename failed.
enum class AfterFailedRename { RemoveTemporary, KeepTemporary };

// One replacement under way, from ReplaceFile_Begin to ReplaceFile_Commit or
// ReplaceFile_Abandon.
struct FileReplacement {
    char targetPath[PATH_MAX];        // the file replaced: the target, or where its links lead
    char temporaryPath[2 * PATH_MAX]; // the temporary's path ("" when none could be named)
    int folderDescriptor;             // the folder of both, synced after the rename
    FileIdentity readIdentity;        // the file that was read; checked before the rename when known
    FileIdentity written;             // the new file and the sum of its bytes, once ReplaceFile_Commit returned ReplaceDone
};

// Starts replacing target: makes the temporary beside it, named temporaryPrefix
// followed by "." and six random characters, and opens it for writing into *stream.
// readIdentity (nullptr: none) is the file the caller read, checked here and again
// before the rename. ReplaceDone and *stream; or ReplaceNoTemporary,
// ReplaceNotWritable, ReplaceChangedSinceRead with *stream nullptr, errno set and
// nothing left on disk (temporaryPath then names the temporary that could not be
// made, when the path could be formed).
ReplaceStep ReplaceFile_Begin(FileReplacement *replacement, const char *target, const char *temporaryPrefix,
                              const FileIdentity *readIdentity, FILE **stream);

// Finishes a replacement: checks stream for an earlier write error, flushes, syncs
// and closes it (it is closed whatever happens), then renames the temporary over the
// target under a lock and syncs the folder. ReplaceDone, with written set; or
// ReplaceWriteFailed, ReplaceRenameFailed, ReplaceNotRegularFile, ReplaceNotWritable,
// ReplaceChangedSinceRead with errno set and the temporary removed (kept after a failed rename when asked).
// A failed folder sync comes after the rename: the new file is then in place, but
// ReplaceWriteFailed says its name may not survive a power cut.
ReplaceStep ReplaceFile_Commit(FileReplacement *replacement, FILE *stream, AfterFailedRename afterFailedRename);

// Gives a replacement up: closes stream and removes the temporary. errno is kept,
// so the caller can still report why it gave up.
void ReplaceFile_Abandon(FileReplacement *replacement, FILE *stream);

// Whether a replacement of the file at path would be let through as far as the
// user's rights go: the user may write the file (for root: it has a write
// permission bit) and make its temporary in the folder. A path that names no file
// asks of its folder alone. For telling a user beforehand that edits cannot be
// saved; the replacement itself still checks.
bool ReplaceFile_UserMayReplace(const char *path);

// For tests: restarts the sequence of temporary names from seed, so that a test can
// learn the names a process will try and put files at them; 0 goes back to a
// random sequence.
void ReplaceFile_SeedNames(uint64_t seed);
