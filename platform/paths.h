// Folder paths: "/" is the folder separator everywhere the system splits or joins
// paths; this is the one place that joins them.
#pragma once

// Joins folder, "/" and name into out (at most size - 1 characters, terminated):
// the full length of the joined path, so a result >= size means it was cut.
int JoinPath(const char *folder, const char *name, char *out, int size);
