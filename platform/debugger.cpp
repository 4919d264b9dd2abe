// Debugger output stand-in: one attached sink, standard error when the
// environment asks for it at load time.
#include "platform/debugger.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Guards the attached sink and keeps the pieces of threads writing at once apart:
// held while the sink runs, so it is the innermost lock of the library (a sink
// calls nothing of the library; engine/session.cpp has the whole order).
std::mutex sinkLock;
DebuggerSink attachedSink = nullptr;
void *attachedContext = nullptr;

void writeStandardError(const char *text, void *) { std::fputs(text, stderr); }

// An environment that names stderr attaches it before anything is logged.
struct AttachFromEnvironment {
    AttachFromEnvironment()
    {
        const char *target = std::getenv("LEXOVA_DEBUGGER");
        if (target && std::strcmp(target, "stderr") == 0)
            AttachDebugger(writeStandardError, nullptr);
    }
} attachFromEnvironment;

} // namespace

void OutputDebugString(const char *text)
{
    std::lock_guard<std::mutex> guard(sinkLock);
    if (attachedSink && text)
        attachedSink(text, attachedContext);
}

void AttachDebugger(DebuggerSink sink, void *context)
{
    std::lock_guard<std::mutex> guard(sinkLock);
    attachedSink = sink;
    attachedContext = context;
}

DebuggerCapture::DebuggerCapture() { AttachDebugger(append, this); }

DebuggerCapture::~DebuggerCapture() { AttachDebugger(nullptr, nullptr); }

void DebuggerCapture::append(const char *text, void *context)
{
    static_cast<DebuggerCapture *>(context)->captured += text;
}

bool DebuggerCapture::hasLine(const std::string &message) const
{
    size_t start = 0;
    while (start < captured.size()) {
        size_t end = captured.find("\r\n", start);
        if (end == std::string::npos)
            end = captured.size();
        std::string line = captured.substr(start, end - start);
        if (line.size() >= 9 && line.compare(9, std::string::npos, message) == 0)
            return true;
        start = end + 2;
    }
    return false;
}
