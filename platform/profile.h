// Profile files: the private-profile functions and the system profile "win.ini".
// A profile is a text of "[section]" lines and "key=value" lines; sections and keys
// match without regard to ASCII case, blanks around keys and values are dropped.
// A profile name without a "/" lives in the Windows folder, which stands in for
// the system's own folder: $XDG_CONFIG_HOME/lexova, or ~/.config/lexova.
#pragma once

#include <cstdint>
#include <ctime>
#include <sys/types.h>

// Longest line part the readers look at; the rest of a longer line is passed over
// (and kept unchanged by a write).
const int ProfileLineLimit = 4096;

// The Windows folder, worked out afresh from the environment at every call, into
// buf of size bytes: the length, or 0 when neither variable is set or it does not fit.
int WindowsFolder(char *buf, int size);

// The path a profile name stands for (a name without "/" is in the Windows folder),
// into buf of size bytes: the length, or 0 when it does not fit.
int ProfilePath(const char *fileName, char *buf, int size);

// Copies the value of key in section of fileName, or def when the file, the section
// or the key is missing, into buf (size counts the terminator, at least 1; the text
// is cut to size - 1). Returns the number of characters copied. Never fails.
int16_t GetPrivateProfileString(const char *section, const char *key, const char *def,
                                char *buf, int16_t size, const char *fileName);

// The value of key as an integer: an optional sign and the digits that begin the
// value (0 when there are none), kept within 16 bits; def when the key is missing.
int16_t GetPrivateProfileInt(const char *section, const char *key, int16_t def,
                             const char *fileName);

// Sets key in section of fileName to value: replaces the key's line, or adds it at
// the end of its section, or adds the section at the end of the file. A nullptr
// value removes the key; a value is cut at its first line break (which would start
// a line of its own) and to ProfileLineLimit - 1 characters. Sections and keys that
// could not be read back ("=", "[", "]" or a line break in them) are refused with
// EINVAL. Every other line is kept byte for byte. The file is
// rewritten through a new temporary file in its folder and a rename, so it is
// either the old file or the new one, never a mix. Returns false (errno set) when
// the file cannot be written; the old file is then unchanged.
bool WritePrivateProfileString(const char *section, const char *key, const char *value,
                               const char *fileName);

// How the readers give a value back: text without the blanks (space, tab, CR) at
// either end, which a write keeps in the file but no read returns; into buf of
// size bytes (at least 1, cut to fit, and no blank left at the cut). Whoever keeps a value that is also written
// keeps it so, and it reads back as kept.
void Profile_TrimValue(const char *text, char *buf, int size);

// GetPrivateProfileString on the system profile "win.ini".
int16_t GetProfileString(const char *section, const char *key, const char *def, char *buf,
                         int16_t size);

// Longest path a profile name stands for.
const int MaxProfilePath = 4096;

// What tells whether a profile is still the file it was: the path its name stands
// for now and that file's identity, size and times (exists false for no file).
// settled says the file had not changed for two seconds when the stamp was taken
// (or there was no file), so that any later change, even one within the clock's
// tick that keeps the size, gives another stamp.
struct ProfileStamp {
    char path[MaxProfilePath];
    bool exists;
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
    timespec changed;
    bool settled;
};

// The stamp of the profile fileName stands for, as it is now.
void ProfileStamp_Take(const char *fileName, ProfileStamp *stamp);

// True when both stamps name the same path and file, unchanged (settled not compared).
bool ProfileStamp_Same(const ProfileStamp &a, const ProfileStamp &b);
