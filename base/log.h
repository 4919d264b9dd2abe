// The diagnostic log: one time-stamped line per call on the debugger output and,
// when a log file is set, appended to that file. Nothing reads it back and no
// result depends on it.
#pragma once

// Writes "hh:mm:ss " and the formatted message as one line. The format is always a
// literal of the program; a message longer than the line buffer is cut.
void DebugLog(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Makes name the log file, used from the next line on; nullptr, "" or a name
// longer than a path can be ends logging to a file.
void SetDebugFile(const char *name);
