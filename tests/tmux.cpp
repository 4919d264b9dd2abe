#include "tests/tmux.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

std::string RunCommand(const std::string &command)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe))
        output.append(buf, n);
    pclose(pipe);
    return output;
}

TmuxSession::TmuxSession(const std::string &prefix) : name(prefix + "-" + std::to_string(getpid())) {}

// Each session has a server of its own (-L name): test processes of several builds
// running at once never share, and never stop, one another's server.
TmuxSession::~TmuxSession() { stop(); }

// The server exits a moment after kill-server; a start before its socket is gone
// would reach the ending server ("server exited unexpectedly").
void TmuxSession::stop()
{
    RunCommand(tmux() + "kill-server 2>/dev/null");
    for (int tries = 0; tries < 100 && RunCommand(tmux() + "has-session 2>&1").find("no server") == std::string::npos;
         ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const char *folder = std::getenv("TMUX_TMPDIR");
    std::string socket = std::string(folder && *folder ? folder : "/tmp") + "/tmux-" + std::to_string(getuid()) + "/" +
                         name;
    for (int tries = 0; tries < 100 && access(socket.c_str(), F_OK) == 0; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

std::string TmuxSession::tmux() const { return "tmux -L " + name + " "; }

bool TmuxSession::TmuxInstalled() { return !RunCommand("command -v tmux").empty(); }

void TmuxSession::start(const std::string &commandLine, int columns, int rows)
{
    RunCommand(tmux() + "new-session -d -s " + name + " -x " + std::to_string(columns) + " -y " +
               std::to_string(rows) + " '" + commandLine + "'");
}

void TmuxSession::keys(const std::string &keyNames) { RunCommand(tmux() + "send-keys -t " + name + " " + keyNames); }

std::string TmuxSession::screen() { return RunCommand(tmux() + "capture-pane -p -t " + name); }

std::string TmuxSession::waitFor(const std::string &text)
{
    std::string shown;
    for (int tries = 0; tries < 100; ++tries) {
        shown = screen();
        if (shown.find(text) != std::string::npos)
            return shown;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "the screen never showed \"" << text << "\":\n" << shown;
    return shown;
}

void TmuxSession::settle() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }
