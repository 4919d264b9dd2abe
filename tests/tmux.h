// A program in a real terminal for tests: a detached tmux session of a fixed size,
// on a tmux server of its own; keys go in with send-keys and the screen comes back
// with capture-pane.
#pragma once

#include <string>

// Runs a command line built only from a test's own paths and key names; its output.
std::string RunCommand(const std::string &command);

class TmuxSession {
  public:
    // A session named prefix-<pid>, not started yet.
    explicit TmuxSession(const std::string &prefix);
    ~TmuxSession();
    TmuxSession(const TmuxSession &) = delete;
    TmuxSession &operator=(const TmuxSession &) = delete;

    static bool TmuxInstalled();
    // Starts commandLine (a shell command line) in a columns x rows terminal.
    void start(const std::string &commandLine, int columns, int rows);
    // Ends the session's program and its server, so that start can be used again.
    void stop();
    void keys(const std::string &keyNames);
    std::string screen();
    // Waits (up to ten seconds) until the screen shows text; the screen then. A
    // screen that never shows it is a test failure.
    std::string waitFor(const std::string &text);
    // Gives the program a moment to take the last keys.
    static void settle();

  private:
    std::string tmux() const;  // "tmux -L <name> ", the session's own server
    std::string name;
};
