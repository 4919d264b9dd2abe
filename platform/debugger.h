// The debugger output: where the diagnostic log's lines go first. Like a system
// debugger it is silent until something attaches: tests attach a capture, and a
// process started with LEXOVA_DEBUGGER=stderr in its environment (the lexova
// command's --debug) has standard error attached from the start.
#pragma once

#include <string>

// Receives each piece written to the debugger output.
using DebuggerSink = void (*)(const char *text, void *context);

// Writes a piece of text to the attached sink, if any.
void OutputDebugString(const char *text);

// Attaches a sink (or detaches with nullptr); returns nothing.
void AttachDebugger(DebuggerSink sink, void *context);

// A capture of the debugger output for tests: attaches on construction, detaches
// on destruction, and keeps everything written meanwhile.
class DebuggerCapture {
  public:
    DebuggerCapture();
    ~DebuggerCapture();
    DebuggerCapture(const DebuggerCapture &) = delete;
    DebuggerCapture &operator=(const DebuggerCapture &) = delete;

    const std::string &text() const { return captured; }
    // True when some line's message (after its "hh:mm:ss " stamp) equals message.
    bool hasLine(const std::string &message) const;
    void clear() { captured.clear(); }

  private:
    static void append(const char *text, void *context);
    std::string captured;
};
