// Replacing a file through a temporary beside it: unique temporaries (also from two
// processes at once), modes and owners kept, links kept and their destinations
// replaced, the refusals (not a regular file, not writable, changed since read,
// too long) and every
// failure leaving the old file and no temporary.
#include "platform/replacefile.h"
#include "tests/child.h"
#include "tests/sandbox.h"
#include "tests/unit/replace_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <climits>
#include <csignal>
#include <sys/file.h>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Exercises replacing a file through a temporary: begin, write to the stream, then commit or
// abandon, on real files in a sandbox folder. Most tests go through one helper that runs the whole
// sequence and hands back the step reached, errno and the temporary's name; tests that must act
// between two steps call the functions themselves. Afterwards they look at the target's content,
// mode or owner and list the folder for names that start with this prefix. Work that must run as
// another user happens in a child process, whose exit status carries the verdict back.
const char prefix[] = "AALEXOVA.TMP";

// What one replacement did.
struct Outcome {
    ReplaceStep began;
    ReplaceStep committed; // ReplaceDone when it never got that far
    // Also filled after a success, when the value means nothing, so look at began and committed
    // before reading it.
    int error;             // errno after the step that failed
    std::string temporary; // the temporary's path, as named by Begin
};

// Replaces target with content the way a writer does.
Outcome replace(const std::string &target, const std::string &content, const FileIdentity *read = nullptr,
                AfterFailedRename afterFailedRename = AfterFailedRename::RemoveTemporary)
{
    FileReplacement replacement;
    FILE *stream = nullptr;
    // Begin runs inside the initializer; the temporary's name can be copied from replacement only
    // afterwards, which is why that member starts out empty.
    Outcome outcome{ReplaceFile_Begin(&replacement, target.c_str(), prefix, read, &stream), ReplaceDone, 0, ""};
    outcome.temporary = replacement.temporaryPath;
    outcome.error = errno;
    if (outcome.began != ReplaceDone) {
        // A refusal must hand out no stream: this helper returns here without closing anything.
        EXPECT_EQ(stream, nullptr);
        return outcome;
    }
    // The result of the write is not looked at here. The full-disk test counts on Commit to report
    // a write that failed, as ReplaceWriteFailed.
    std::fwrite(content.data(), 1, content.size(), stream);
    outcome.committed = ReplaceFile_Commit(&replacement, stream, afterFailedRename);
    outcome.error = errno;
    return outcome;
}

// The identity of the file at path now, as a reader captures it.
FileIdentity identityOf(const std::string &path)
{
    // The file has to exist. Its identity is taken from the open descriptor, so the call must come
    // before fclose, which closes that descriptor too.
    FILE *file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr) << path;
    FileIdentity identity = FileIdentity_OfDescriptor(fileno(file));
    std::fclose(file);
    return identity;
}

mode_t modeOf(const std::string &path)
{
    struct stat info{};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    // The mask drops the file type and keeps the permission, set-id and sticky bits, so a regular
    // file's 0100640 compares as 0640. stat follows links: for a link this is the mode of its
    // destination.
    return info.st_mode & 07777;
}

// The bytes of the regular file at path, "" when there is none.
std::string fileContent(const std::string &path)
{
    std::error_code error;
    // The type is asked first because the refusal cases pass folders, FIFOs and sockets: opening a
    // FIFO to read would block until a writer came. The error_code form keeps a missing or
    // overlong path from throwing.
    return fs::is_regular_file(path, error) ? Sandbox::read(path) : "";
}

std::vector<std::string> temporariesIn(const std::string &folder)
{
    return Sandbox::entriesStartingWith(folder, prefix);
}

// An exit status has eight bits, so this is the largest one there is. The bodies run here return 0
// or 1 and cannot be mistaken for it.
const int couldNotSwitchUser = 255;

// Runs body in a child process as the unprivileged user nobody: its exit status, or
// couldNotSwitchUser.
int asAnotherUser(const std::function<int()> &body)
{
    // The group goes first: once setuid has given up root, setgid would be refused. The
    // short-circuit keeps that order and runs body only when both calls succeeded.
    return RunInChild([&] { return setgid(65534) != 0 || setuid(65534) != 0 ? couldNotSwitchUser : body(); });
}

TEST(ReplaceFile, ATemporaryBesideTheTargetUnderAUniqueNameAndNothingLeftAfter)
{
    Sandbox box;
    std::string target = box.write("data/my.txt", "old\n");
    FileReplacement replacement;
    FILE *stream = nullptr;
    // Begin and Commit are called by hand here, since replace() leaves no moment in between at
    // which to see the temporary beside the untouched target.
    ASSERT_EQ(ReplaceFile_Begin(&replacement, target.c_str(), prefix, nullptr, &stream), ReplaceDone);
    std::string temporary = replacement.temporaryPath;
    EXPECT_TRUE(IsTemporaryOf(temporary, box.path("data/AALEXOVA.TMP"))) << temporary;
    EXPECT_TRUE(Sandbox::exists(temporary));
    EXPECT_EQ(Sandbox::read(target), "old\n"); // untouched until the rename
    std::fputs("new\n", stream);
    ASSERT_EQ(ReplaceFile_Commit(&replacement, stream, AfterFailedRename::RemoveTemporary), ReplaceDone);
    EXPECT_EQ(Sandbox::read(target), "new\n");
    // The whole folder is compared, not just names with the prefix, so a leftover under any other
    // name would show as well.
    EXPECT_EQ(Sandbox::entriesStartingWith(box.path("data"), ""), std::vector<std::string>{"my.txt"});
    // written is the new file, as a reader now sees it.
    FileIdentity now = identityOf(target);
    EXPECT_TRUE(replacement.written.known);
    EXPECT_EQ(replacement.written.inode, now.inode);
    // "new\n" is four bytes. The size and inode belong to the temporary that was renamed into
    // place, not to the old file.
    EXPECT_EQ(replacement.written.size, 4);

    // A bare name: the temporary goes in the current folder.
    fs::path before = fs::current_path();
    // The current folder belongs to the whole process, so it is put back right after the call and
    // before any check. A bare target has no folder part, hence the bare prefix in the comparison
    // below.
    fs::current_path(box.path("data"));
    Outcome bare = replace("my.txt", "bare\n");
    fs::current_path(before);
    EXPECT_EQ(bare.committed, ReplaceDone);
    EXPECT_TRUE(IsTemporaryOf(bare.temporary, prefix)) << bare.temporary;
    EXPECT_EQ(Sandbox::read(target), "bare\n");
    EXPECT_EQ(temporariesIn(box.path("data")), std::vector<std::string>{});
}

TEST(ReplaceFile, OtherFilesAtTheTemporaryNamesAreNeverTouched)
{
    Sandbox box;
    std::string target = box.write("my.txt", "old\n");
    std::string victim = box.write("victim", "precious");
    // A link at the plain prefix name, leading to the victim: a writer that opened that fixed name
    // would follow the link and overwrite the victim's content.
    ASSERT_EQ(symlink(victim.c_str(), box.path("AALEXOVA.TMP").c_str()), 0);
    box.write("AALEXOVA.TMP.abcdef", "another writer's temporary");
    EXPECT_EQ(replace(target, "new\n").committed, ReplaceDone);
    EXPECT_EQ(Sandbox::read(target), "new\n");
    EXPECT_EQ(Sandbox::read(victim), "precious");
    EXPECT_EQ(Sandbox::read(box.path("AALEXOVA.TMP.abcdef")), "another writer's temporary");
    EXPECT_TRUE(fs::is_symlink(box.path("AALEXOVA.TMP")));

    // A name that is taken is passed over for the next one; when every name is
    // taken (here by links to the victim), nothing is made and nothing followed.
    int planted = PlantAtEveryTemporaryName(target, prefix, 7, [&](const std::string &name) {
        // ASSERT_EQ returns only from this lambda, not from the test, so a failed symlink is
        // recorded while the planting goes on.
        ASSERT_EQ(symlink(victim.c_str(), name.c_str()), 0);
    });
    EXPECT_GT(planted, 1);
    Outcome taken = replace(target, "never\n");
    ReplaceFile_SeedNames(0);
    EXPECT_EQ(taken.began, ReplaceNoTemporary);
    // EEXIST tells that the taken names were the reason, and not, say, a missing folder, which
    // gives the same step with ENOENT.
    EXPECT_EQ(taken.error, EEXIST);
    EXPECT_EQ(Sandbox::read(target), "new\n");
    EXPECT_EQ(Sandbox::read(victim), "precious");
    // The two are the link at the plain prefix name and the .abcdef file, which start with the
    // prefix as well. One more than 2 + planted would be a temporary the refused call had left
    // behind.
    EXPECT_EQ(int(temporariesIn(box.folder()).size()), 2 + planted);
}

TEST(ReplaceFile, TwoProcessesReplacingOneFileAtOnceLoseNothing)
{
    Sandbox box;
    std::string target = box.write("shared.txt", "old\n");
    const int rounds = 40;
    // Each writer's content is 200000 copies of its own letter and a line end, so a file mixed
    // from both, or cut short, equals neither.
    auto contentOf = [](char letter) { return std::string(200000, letter) + "\n"; };
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    // fork copies whatever is still in the output buffers into each child, so they are emptied
    // first.
    std::fflush(nullptr);
    pid_t writers[2];
    for (int writer = 0; writer < 2; ++writer) {
        writers[writer] = fork();
        if (writers[writer] == 0) {
            char byte = 0;
            // The handshake: each child reports on ready, then blocks on go until the parent has
            // heard from both. Without it the first child could finish its rounds before the
            // second had started.
            if (write(ready[1], "r", 1) != 1 || read(go[0], &byte, 1) != 1)
                _exit(100);
            std::string content = contentOf(char('a' + writer));
            for (int round = 0; round < rounds; ++round) {
                Outcome outcome = replace(target, content);
                // A single refusal ends the child. The status is 1 + round so that a failure in
                // round 0 does not look like the 0 of success.
                if (outcome.began != ReplaceDone || outcome.committed != ReplaceDone)
                    _exit(1 + round);
            }
            _exit(0);
        }
    }
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    // Two bytes, since each child takes one from the shared pipe.
    ASSERT_EQ(write(go[1], "gg", 2), 2); // both start together
    for (pid_t writer : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        // WIFEXITED is asked first because WEXITSTATUS has a meaning only for a child that exited,
        // not for one ended by a signal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed in round " << status;
    }
    for (int end : {ready[0], ready[1], go[0], go[1]})
        close(end);
    std::string after = Sandbox::read(target);
    // Compared with == inside EXPECT_TRUE, so that a failure prints a size and not 200001 letters.
    // Either writer may be the last one.
    EXPECT_TRUE(after == contentOf('a') || after == contentOf('b')) << after.size() << " bytes";
    EXPECT_EQ(Sandbox::entriesStartingWith(box.folder(), ""), std::vector<std::string>{"shared.txt"});
}

TEST(ReplaceFile, TheTargetsModeIsKeptAndANewFileGetsTheUsualOne)
{
    struct Case {
        int mode; // -1: no file yet
        mode_t umask;
        // An existing file's mode comes through whatever the umask: 0604 stays 0604 under 077. A
        // new file gets 0666 less the umask, so 022 gives 0644, 027 gives 0640 and 077 gives 0600.
        mode_t expected;
    } cases[] = {
        {0600, 022, 0600}, {0640, 022, 0640}, {0604, 077, 0604}, {0755, 022, 0755},
        {-1, 022, 0644},   {-1, 027, 0640},   {-1, 077, 0600},
    };
    for (const Case &c : cases) {
        Sandbox box;
        std::string target = box.path("my.txt");
        if (c.mode >= 0) {
            box.write("my.txt", "old\n");
            ASSERT_EQ(chmod(target.c_str(), mode_t(c.mode)), 0);
        }
        // The umask belongs to the whole process, so it is changed for the replacement alone. The
        // old file is made before this, and its mode set by chmod, which the umask does not touch.
        mode_t saved = umask(c.umask);
        Outcome outcome = replace(target, "new\n");
        umask(saved);
        EXPECT_EQ(outcome.committed, ReplaceDone) << std::oct << c.mode;
        EXPECT_EQ(modeOf(target), c.expected) << std::oct << c.mode << " with umask " << c.umask;
        EXPECT_EQ(Sandbox::read(target), "new\n");
    }
}

TEST(ReplaceFile, TheTargetsOwnerAndGroupAreKeptWhereTheProcessMaySetThem)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    Sandbox box;
    std::string target = box.write("my.txt", "old\n");
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    // The process is root here, so a temporary it makes starts out as root's. Finding 65534
    // afterwards shows that the owner and group were carried over to it.
    EXPECT_EQ(replace(target, "new\n").committed, ReplaceDone);
    struct stat info{};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(ReplaceFile, ALinkIsKeptAndTheFileItLeadsToReplaced)
{
    struct Case {
        const char *name;
        // A relative text counts from the folder that holds the link: data/second holding "my.txt"
        // leads to data/my.txt, not to a my.txt beside the first link.
        std::vector<std::pair<std::string, std::string>> links; // link name, what it holds
        std::string destination;                                // where the content ends up
    } cases[] = {
        {"relative", {{"link", "data/my.txt"}}, "data/my.txt"},
        {"absolute, to another folder", {{"link", "@/data/my.txt"}}, "data/my.txt"},
        {"a link to a link", {{"link", "data/second"}, {"data/second", "my.txt"}}, "data/my.txt"},
        {"dangling: the destination is made", {{"link", "data/new.txt"}}, "data/new.txt"},
    };
    for (const Case &c : cases) {
        Sandbox box;
        box.write("data/my.txt", "old\n");
        for (const auto &[name, holds] : c.links) {
            // The sandbox's folder is known only once it is made, so a leading @ in the table
            // stands for it: "@/data/my.txt" becomes that folder followed by /data/my.txt.
            std::string text = holds[0] == '@' ? box.folder() + holds.substr(1) : holds;
            ASSERT_EQ(symlink(text.c_str(), box.path(name).c_str()), 0) << c.name;
        }
        ASSERT_EQ(chmod(box.path("data/my.txt").c_str(), 0600), 0);
        Outcome outcome = replace(box.path("link"), "new\n");
        EXPECT_EQ(outcome.committed, ReplaceDone) << c.name;
        // The temporary belongs beside the destination, not beside the link: rename works only
        // within one file system, and a link may lead to another one.
        EXPECT_TRUE(IsTemporaryOf(outcome.temporary, box.path("data/AALEXOVA.TMP")))
            << c.name << ": " << outcome.temporary;
        for (const auto &link : c.links)
            EXPECT_TRUE(fs::is_symlink(box.path(link.first))) << c.name << ": " << link.first;
        EXPECT_EQ(Sandbox::read(box.path(c.destination)), "new\n") << c.name;
        // The dangling case ends in data/new.txt, a new file that had no mode to keep, so only the
        // others must still show the 0600 set above.
        if (c.destination == "data/my.txt") {
            EXPECT_EQ(modeOf(box.path(c.destination)), 0600u) << c.name;
        }
        EXPECT_EQ(temporariesIn(box.folder()), std::vector<std::string>{}) << c.name;
        EXPECT_EQ(temporariesIn(box.path("data")), std::vector<std::string>{}) << c.name;
    }
    // Links that go round are refused.
    Sandbox box;
    // a leads to b and b back to a, so following them reaches no file. The system's own error for
    // that, ELOOP, has to come through.
    ASSERT_EQ(symlink("b", box.path("a").c_str()), 0);
    ASSERT_EQ(symlink("a", box.path("b").c_str()), 0);
    Outcome loop = replace(box.path("a"), "new\n");
    EXPECT_EQ(loop.began, ReplaceNoTemporary);
    EXPECT_EQ(loop.error, ELOOP);
}

// A refusal or failure: the old file stays as it was and no temporary remains.
TEST(ReplaceFile, EveryRefusalAndFailureLeavesTheOldFileAndNoTemporary)
{
    struct Case {
        const char *name;
        // Prepares the sandbox: the target to replace, and the identity read (if any).
        std::function<std::string(Sandbox &, FileIdentity &)> prepare;
        ReplaceStep began;
        // ReplaceDone in every row: each one stops in Begin, and replace() then leaves committed
        // at its starting value.
        ReplaceStep committed;
        int error;
    } cases[] = {
        {"a read-only file",
         [](Sandbox &box, FileIdentity &) {
             std::string target = box.write("my.txt", "old\n");
             // Root may write a 0444 file, so when the tests run as root the access check alone
             // would let this one through. The mode bits have to be looked at as well.
             chmod(target.c_str(), 0444);
             return target;
         },
         ReplaceNotWritable, ReplaceDone, EACCES},
        {"a folder at the target",
         [](Sandbox &box, FileIdentity &) {
             box.write("my.txt/inside", "old\n");
             return box.path("my.txt");
         },
         ReplaceNotRegularFile, ReplaceDone, EISDIR},
        {"a FIFO at the target",
         [](Sandbox &box, FileIdentity &) {
             std::string target = box.path("my.fifo");
             // Opening a FIFO for writing can block until a reader comes, so the kind of file has
             // to be found out before any such open, or this case would hang.
             mkfifo(target.c_str(), 0644);
             return target;
         },
         ReplaceNotRegularFile, ReplaceDone, EINVAL},
        {"a link to a FIFO",
         [](Sandbox &box, FileIdentity &) {
             mkfifo(box.path("my.fifo").c_str(), 0644);
             symlink("my.fifo", box.path("my.txt").c_str());
             return box.path("my.txt");
         },
         ReplaceNotRegularFile, ReplaceDone, EINVAL},
        {"a socket at the target",
         [](Sandbox &box, FileIdentity &) {
             std::string target = box.path("my.sock");
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", target.c_str());
             int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
             bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address);
             // Closing the descriptor does not remove the name that bind made in the folder, and
             // that name is what the case needs.
             close(descriptor);
             return target;
         },
         ReplaceNotRegularFile, ReplaceDone, EINVAL},
        {"a folder that is not there",
         [](Sandbox &box, FileIdentity &) { return box.path("missing/my.txt"); }, ReplaceNoTemporary, ReplaceDone,
         ENOENT},
        {"a path too long",
         [](Sandbox &box, FileIdentity &) { return box.folder() + "/" + std::string(PATH_MAX, 'x'); },
         ReplaceNoTemporary, ReplaceDone, ENAMETOOLONG},
        {"rewritten in place since it was read",
         [](Sandbox &box, FileIdentity &read) {
             std::string target = box.write("my.txt", "first\n");
             read = identityOf(target);
             // Opening the stream truncates the same file, so the inode stays; the size goes from
             // 6 bytes to 4.
             std::ofstream(target) << "old\n";
             return target;
         },
         ReplaceChangedSinceRead, ReplaceDone, ESTALE},
        {"replaced by another file since it was read",
         [](Sandbox &box, FileIdentity &read) {
             std::string target = box.write("my.txt", "old\n");
             read = identityOf(target);
             // Removed and made again with the same bytes: neither content nor size tells the two
             // apart, and a file system may even hand out the same inode number again.
             fs::remove(target);
             box.write("my.txt", "old\n");
             return target;
         },
         ReplaceChangedSinceRead, ReplaceDone, ESTALE},
        {"rewritten at the same size with its modification time set back",
         [](Sandbox &box, FileIdentity &read) {
             std::string target = box.write("my.txt", "old\n");
             read = identityOf(target);
             struct stat before{};
             stat(target.c_str(), &before);
             std::ofstream(target) << "odd\n";
             timespec times[2] = {before.st_atim, before.st_mtim};
             // "odd\n" has the size of "old\n", the inode is the same and the modification time is
             // put back. What still gives the rewrite away is the change time, which utimensat
             // itself moves on and no caller can set.
             utimensat(AT_FDCWD, target.c_str(), times, 0);
             return target;
         },
         ReplaceChangedSinceRead, ReplaceDone, ESTALE},
        {"deleted since it was read",
         [](Sandbox &box, FileIdentity &read) {
             std::string target = box.write("my.txt", "old\n");
             read = identityOf(target);
             // A target that is not there is normally just created. With an identity read earlier,
             // its absence counts as a change instead, so a deleted file is not brought back.
             fs::remove(target);
             return target;
         },
         ReplaceChangedSinceRead, ReplaceDone, ESTALE},
    };
    for (const Case &c : cases) {
        Sandbox box;
        // Rows that leave this alone pass an empty identity, and none of them expects
        // ReplaceChangedSinceRead.
        FileIdentity read{};
        std::string target = c.prepare(box, read);
        // Taken after prepare, which may itself rewrite or delete the target. For folders, FIFOs,
        // sockets and missing files it is empty both before and after.
        std::string before = fileContent(target);
        Outcome outcome = replace(target, "new\n", &read);
        EXPECT_EQ(outcome.began, c.began) << c.name;
        EXPECT_EQ(outcome.committed, c.committed) << c.name;
        EXPECT_EQ(outcome.error, c.error) << c.name;
        EXPECT_EQ(fileContent(target), before) << c.name;
        EXPECT_EQ(temporariesIn(box.folder()), std::vector<std::string>{}) << c.name;
    }
}

TEST(ReplaceFile, AFileChangedBetweenBeginAndCommitIsNotReplaced)
{
    Sandbox box;
    std::string target = box.write("my.txt", "old\n");
    FileIdentity read = identityOf(target);
    FileReplacement replacement;
    FILE *stream = nullptr;
    ASSERT_EQ(ReplaceFile_Begin(&replacement, target.c_str(), prefix, &read, &stream), ReplaceDone);
    std::fputs("new\n", stream);
    // Begin has already accepted the identity at this point, so only a second comparison in Commit
    // can notice the added line; the rename would otherwise lose it.
    std::ofstream(target, std::ios::app) << "another program's line\n";
    EXPECT_EQ(ReplaceFile_Commit(&replacement, stream, AfterFailedRename::RemoveTemporary),
              ReplaceChangedSinceRead);
    EXPECT_EQ(Sandbox::read(target), "old\nanother program's line\n");
    EXPECT_EQ(temporariesIn(box.folder()), std::vector<std::string>{});
}

TEST(ReplaceFile, AReadOnlyFileIsRefusedAlsoForAnotherUser)
{
    // As a user who does not own a 0644 file: the access check, not the bits, refuses.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to let another user see a file it may not write";
    Sandbox box;
    // The folder is opened to everyone, so that making a temporary in it would work and the
    // refusal can only come from the file.
    fs::permissions(box.folder(), fs::perms(0777));
    std::string target = box.write("my.txt", "old\n");
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    int status = asAnotherUser([&] {
        Outcome outcome = replace(target, "new\n");
        // The verdict leaves the child as its exit status; the checks that follow run in the
        // parent.
        return outcome.began == ReplaceNotWritable ? 0 : 1;
    });
    ASSERT_NE(status, couldNotSwitchUser) << "could not become another user";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Sandbox::read(target), "old\n");
    EXPECT_EQ(temporariesIn(box.folder()), std::vector<std::string>{});
}

TEST(ReplaceFile, WriteFailuresAndAbandoningRemoveTheTemporary)
{
    Sandbox box;
    std::string target = box.write("my.txt", "old\n");
    // Files cannot grow past 100 bytes, as on a full disk.
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays as it was, so the process may raise the
    // soft limit again without being root.
    small.rlim_cur = 100;
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with
    // EFBIG, which is the error expected below.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Outcome full = replace(target, std::string(5000, 'x'));
    // Limit and handler hold for the whole process, so both go back before the checks, which may
    // themselves write output.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(full.committed, ReplaceWriteFailed);
    EXPECT_EQ(full.error, EFBIG);
    EXPECT_EQ(Sandbox::read(target), "old\n");
    EXPECT_EQ(temporariesIn(box.folder()), std::vector<std::string>{});

    // A writer that gives up: the temporary goes, errno stays the writer's.
    FileReplacement replacement;
    FILE *stream = nullptr;
    ASSERT_EQ(ReplaceFile_Begin(&replacement, target.c_str(), prefix, nullptr, &stream), ReplaceDone);
    std::fputs("half", stream);
    // Set by hand just before the call: closing and removing the temporary could change errno, and
    // the writer still needs its own error to report.
    errno = ENOSPC;
    ReplaceFile_Abandon(&replacement, stream);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(Sandbox::read(target), "old\n");
    EXPECT_EQ(temporariesIn(box.folder()), std::vector<std::string>{});
}

// What a killed writer left (an old, unlocked temporary of the same prefix, marked
// as ours, the running user's, with one link) goes at the next replacement in that
// folder; what a live writer holds, a fresh one, a kept read-only one, other names,
// a user's own file of a like name without the mark, another user's temporary and
// a hard link of one stay.
TEST(ReplaceFile, TemporariesLeftByKilledWritersGoAtTheNextReplacement)
{
    Sandbox box;
    std::string target = box.write("my.txt", "old\n");
    auto planted = [&](const std::string &name, bool old, mode_t mode = 0644) {
        std::string path = box.write(name, "partial");
        chmod(path.c_str(), mode);
        if (old) {
            // Only the modification time goes back, by an hour; UTIME_OMIT leaves the access time
            // alone. Without old, the file keeps the time it was just written and counts as fresh.
            timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
            utimensat(AT_FDCWD, path.c_str(), times, 0);
        }
        return path;
    };
    const std::string mark = ".lexova-partial";
    std::string left = planted("AALEXOVA.TMP.Left01" + mark, true);
    std::string held = planted("AALEXOVA.TMP.Held01" + mark, true);
    int holder = open(held.c_str(), O_RDONLY);
    // A flock lock belongs to one opening of the file, so another open conflicts with it even
    // within this process. That lets the test play the other writer without a fork.
    ASSERT_EQ(flock(holder, LOCK_EX), 0); // as a writer still at work holds it
    // Each of these differs from the removed Left01 in one way: locked, fresh, read-only, another
    // prefix, seven characters where the others have six, or no mark.
    std::vector<std::string> kept = {held, planted("AALEXOVA.TMP.Fresh1" + mark, false),
                                     planted("AALEXOVA.TMP.Kept01" + mark, true, 0444),
                                     planted("AATHESSQ.XXX.Left02" + mark, true),
                                     planted("AALEXOVA.TMP.Left003" + mark, true),
                                     planted("AALEXOVA.TMP.abc123", true)};
    std::string linked = planted("AALEXOVA.TMP.Link01" + mark, true);
    // The second name raises the file's link count to two, and with that the temporary must stay.
    ASSERT_EQ(link(linked.c_str(), box.path("my-link").c_str()), 0);
    kept.push_back(linked);
    if (geteuid() == 0) {
        std::string others = planted("AALEXOVA.TMP.Other1" + mark, true);
        ASSERT_EQ(chown(others.c_str(), 65534, 65534), 0);
        kept.push_back(others);
    }
    Outcome outcome = replace(target, "new\n");
    // Closing gives up the lock, so this has to wait until the replacement has done its cleaning.
    close(holder);
    EXPECT_EQ(outcome.committed, ReplaceDone);
    EXPECT_FALSE(Sandbox::exists(left));
    for (const std::string &path : kept)
        EXPECT_TRUE(Sandbox::exists(path)) << path;
    EXPECT_EQ(Sandbox::read(target), "new\n");
}

// A save never gives a file away: another user's save of a file it may write but
// does not own is refused, and the file keeps its owner and content.
TEST(ReplaceFile, ASaveThatCannotKeepTheOwnerIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give the folder's file to another user";
    Sandbox box;
    fs::permissions(box.folder(), fs::perms(0777));
    std::string target = box.write("root.txt", "root's\n");
    // 0666 lets the other user write, so the access check passes. What stops the save is that only
    // root could give the new file back to root.
    ASSERT_EQ(chmod(target.c_str(), 0666), 0);
    int status = asAnotherUser([&] {
        Outcome outcome = replace(target, "nobody's\n");
        // errno is compared too, because a read-only file gives the same step with EACCES; EPERM
        // marks the owner that cannot be kept.
        return outcome.began == ReplaceNotWritable && outcome.error == EPERM ? 0 : 1;
    });
    ASSERT_NE(status, couldNotSwitchUser) << "could not become another user";
    EXPECT_EQ(status, 0);
    struct stat info{};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(Sandbox::read(target), "root's\n");
    EXPECT_EQ(temporariesIn(box.folder()), std::vector<std::string>{});
}

TEST(ReplaceFile, ACompleteTemporaryCanBeKeptAfterAFailedRename)
{
    // A rename over an append-only file fails (EPERM) though the file is writable,
    // so the replacement gets as far as the rename.
    Sandbox box;
    std::string target = box.write("out", "kept\n");
    if (!SetAppendOnly(target, true))
        GTEST_SKIP() << "needs root and a file system with the append-only attribute";
    Outcome outcome = replace(target, "the only copy\n", nullptr, AfterFailedRename::KeepTemporary);
    // The attribute also forbids deleting the file, so it has to go before the sandbox can be
    // cleared away. It is taken off ahead of the checks, whatever their result.
    SetAppendOnly(target, false);
    EXPECT_EQ(outcome.committed, ReplaceRenameFailed);
    EXPECT_EQ(outcome.error, EPERM);
    // The temporary's name comes from the outcome, and it holds the whole new content: the stream
    // was written out in full before the rename was tried.
    EXPECT_EQ(Sandbox::read(outcome.temporary), "the only copy\n");
    EXPECT_EQ(Sandbox::read(target), "kept\n");
    EXPECT_EQ(temporariesIn(box.folder()).size(), 1u);
}

} // namespace
