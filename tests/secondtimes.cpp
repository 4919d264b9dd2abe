// The mounted folder of whole-second times (see tests/secondtimes.h): mke2fs and
// mount run as programs with their own arguments, no shell.
#include "tests/secondtimes.h"

#include "tests/child.h"

#include <filesystem>
#include <sys/mount.h>
#include <unistd.h>

SecondTimesFolder::SecondTimesFolder(const Sandbox &box) : folder_(box.path("second-times"))
{
    std::string image = box.path("second-times.img");
    std::filesystem::create_directories(folder_);
    if (geteuid() != 0) {
        why_ = "mounting a whole-second file system needs root";
        return;
    }
    // resize_file needs an existing file, so an empty image is written first and then grown to 4
    // << 20 bytes, 4 MiB.
    std::filesystem::resize_file(box.write("second-times.img", ""), 4 << 20);
    ChildProgram make, mount;
    // Inodes of 128 bytes have no room for the sub-second part of a time.
    make.arguments = {"mke2fs", "-q", "-F", "-t", "ext2", "-I", "128", image};
    mount.arguments = {"mount", "-o", "loop", image, folder_};
    if (RunProgram(make) != 0) {
        why_ = "mke2fs could not make an ext2 image with 128-byte inodes";
        return;
    }
    if (RunProgram(mount) != 0) {
        why_ = "the ext2 image could not be loop-mounted (no loop devices here?)";
        return;
    }
    mounted_ = true;
}

SecondTimesFolder::~SecondTimesFolder()
{
    // The sandbox must outlive this object: its removal would otherwise walk into the mounted
    // image. MNT_DETACH unmounts even while a file there is still open.
    if (mounted_)
        umount2(folder_.c_str(), MNT_DETACH);
}
