// A folder whose files keep times in whole seconds, as ext2 with 128-byte inodes,
// FAT and some NFS servers keep them: an ext2 image of the sandbox's own,
// loop-mounted in it where the machine lets the tests mount (root, loop devices,
// mke2fs), for the cases that need two writes within one tick of the clock.
#pragma once

#include "tests/sandbox.h"

#include <string>

class SecondTimesFolder {
  public:
    explicit SecondTimesFolder(const Sandbox &box);
    ~SecondTimesFolder();
    SecondTimesFolder(const SecondTimesFolder &) = delete;
    SecondTimesFolder &operator=(const SecondTimesFolder &) = delete;

    bool mounted() const { return mounted_; }
    // Why it could not be mounted (for the skip message).
    const std::string &why() const { return why_; }
    // The path of name inside the mounted folder.
    std::string path(const std::string &name) const { return folder_ + "/" + name; }

  private:
    std::string folder_;
    std::string why_;
    bool mounted_ = false;
};
