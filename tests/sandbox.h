// A fresh temporary folder per test, removed afterwards, with helpers to put
// fixture files in it and read files back.
#pragma once

#include <string>
#include <vector>

class Sandbox {
  public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox &) = delete;
    Sandbox &operator=(const Sandbox &) = delete;

    const std::string &folder() const { return root; }
    // The path of name inside the sandbox.
    std::string path(const std::string &name) const;
    // Writes content (bytes as given) to name; returns its path.
    std::string write(const std::string &name, const std::string &content) const;
    // Copies a file of the source tree (relative to its top) into the sandbox.
    std::string copyFixture(const std::string &sourcePath, const std::string &name) const;
    // The bytes of a file ("" when it cannot be read).
    static std::string read(const std::string &path);
    static bool exists(const std::string &path);
    // The names in folder that begin with prefix, sorted (a writer's temporaries).
    static std::vector<std::string> entriesStartingWith(const std::string &folder, const std::string &prefix);

  private:
    std::string root;
};

// The top of the source tree.
std::string SourceDir();

// True when path is a temporary file a replacement makes: pathPrefix (its folder and
// the writer's prefix, ".../AALEXOVA.TMP"), then ".", six letters or digits and
// ".lexova-partial".
bool IsTemporaryOf(const std::string &path, const std::string &pathPrefix);

// Sets or clears the append-only attribute of the file at path (root, on a file
// system that has it). The file stays writable, but a rename over it fails with
// EPERM, as a failed rename needs. False when the attribute cannot be set.
bool SetAppendOnly(const std::string &path, bool on);

// True when a line of a debugger capture's text ("hh:mm:ss message" lines) says
// before, then a temporary of pathPrefix, then after.
bool HasLogLineWithTemporary(const std::string &captured, const std::string &before, const std::string &pathPrefix,
                             const std::string &after);
