// The diagnostic log: one time-stamped line per call on the debugger output and,
// when a log file is set, appended to that file. Nothing reads it back and no
// result depends on it.
#pragma once

// Writes "hh:mm:ss " and the formatted message as one line. The format is always a
// literal of the program; a message longer than the line buffer is cut. The place
// of the line in the source goes to the notes of the calls open on the thread.
#define DebugLog(...) Log_Line(__FILE__, __LINE__, __VA_ARGS__)
void Log_Line(const char *file, int line, const char *format, ...) __attribute__((format(printf, 3, 4)));

// DebugLog for what a call does on its way (a fallback taken, a cache rebuilt),
// which is no reason for its failure: the line goes to no note.
#define DebugLogAside(...) Log_LineAside(__VA_ARGS__)
void Log_LineAside(const char *format, ...) __attribute__((format(printf, 1, 2)));

// What a call of the library was told first while it ran: the first line logged
// on its thread from its Log_OpenNote to its Log_CloseNote (nested calls' lines
// included), where in the source it was logged, and errno at that moment. The
// failed call's note is what the library says of why it failed.
struct LogNote {
    char message[256]; // "" when nothing was logged
    char file[64];     // the source file, from the project's root
    int line;
    int systemError;
    LogNote *outer; // the note of the call that was open before this one
};

// Opens note on the calling thread (emptied) until Log_CloseNote(note); notes
// nest, each closed in the reverse order of opening.
void Log_OpenNote(LogNote *note);
void Log_CloseNote(LogNote *note);

// Makes name the log file, used from the next line on; nullptr, "" or a name
// longer than a path can be ends logging to a file.
void SetDebugFile(const char *name);
