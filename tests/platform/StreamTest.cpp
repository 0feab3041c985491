#include "platform/Stream.h"
#include "tests/support/EndlessStream.h"
#include "tests/support/TempDir.h"
#include "tests/support/TwoProcesses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

class StreamTest : public ::testing::Test {
protected:
    // A case may leave the folder read-only; the folder's removal needs it writable.
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
    }
    std::size_t FilesInDir() const
    {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
    }
    // What a read may be pointed at: a FIFO, a link to a device, a file of "1234", a link to it.
    struct ReadTargets {
        std::string fifo, device, file, link;
    };
    ReadTargets MakeReadTargets() const
    {
        const ReadTargets t{dir_ + "/fifo", dir_ + "/zero", dir_ + "/four.txt", dir_ + "/link.txt"};
        EXPECT_EQ(mkfifo(t.fifo.c_str(), 0600), 0);
        std::filesystem::create_symlink("/dev/zero", t.device);
        EXPECT_TRUE(WriteFileAtomic(t.file, "1234"));
        std::filesystem::create_symlink("four.txt", t.link);
        return t;
    }
    TempDir temp_;
    std::string dir_ = temp_.Path().string();
};

// The same script on any stream: write, seek, read, overwrite, truncate, write past the end.
void ExerciseStream(Stream& s)
{
    ASSERT_TRUE(s.Write("hello world"));
    EXPECT_EQ(s.Size(), 11);
    EXPECT_EQ(s.Position(), 11);
    EXPECT_EQ(s.Seek(-5, SeekOrigin::End), 6);
    char buffer[16] = {};
    EXPECT_EQ(s.Read(buffer, sizeof buffer), 5u);
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_EQ(s.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(s.Seek(-1, SeekOrigin::Begin), -1);
    EXPECT_EQ(s.Position(), 11);
    EXPECT_EQ(s.Seek(0, SeekOrigin::Begin), 0);
    ASSERT_TRUE(s.Write("J"));
    EXPECT_EQ(s.Seek(4, SeekOrigin::Current), 5);
    ASSERT_TRUE(s.Truncate());
    EXPECT_EQ(s.Size(), 5);
    EXPECT_EQ(s.Seek(2, SeekOrigin::End), 7);
    ASSERT_TRUE(s.Write("!"));
    EXPECT_EQ(s.Seek(0, SeekOrigin::Begin), 0);
    std::string text;
    ASSERT_TRUE(ReadToEnd(s, text));
    EXPECT_EQ(text, std::string("Jello\0\0!", 8));
}

} // namespace

TEST(MemoryStream, BehavesAsAStream)
{
    MemoryStream s;
    ExerciseStream(s);
    EXPECT_EQ(s.Data(), std::string("Jello\0\0!", 8));
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
}

TEST_F(StreamTest, FileStreamBehavesAsAStream)
{
    const std::string path = dir_ + "/data.bin";
    {
        FileStream s;
        std::string error;
        ASSERT_TRUE(s.Open(path, FileMode::Create, &error)) << error;
        ExerciseStream(s);
        EXPECT_TRUE(s.Sync());
        EXPECT_TRUE(s.Close());
    }
    std::string text;
    ASSERT_TRUE(ReadWholeFile(path, text));
    EXPECT_EQ(text, std::string("Jello\0\0!", 8));

    FileStream readOnly;
    ASSERT_TRUE(readOnly.Open(path, FileMode::Read));
    EXPECT_FALSE(readOnly.Write("x"));  // a failed write is reported
    EXPECT_NE(readOnly.LastError(), "");
    FileStream moved = std::move(readOnly);
    EXPECT_TRUE(moved.IsOpen());
    EXPECT_FALSE(readOnly.IsOpen());
}

TEST_F(StreamTest, OpenFailuresCarryTheReason)
{
    struct Case {
        std::string path;
        FileMode mode;
    } cases[] = {
        {dir_ + "/missing", FileMode::Read},
        {dir_ + "/missing", FileMode::ReadWrite},
        {dir_ + "/no/such/folder", FileMode::Create},
        {dir_, FileMode::Read},
    };
    for (const Case& c : cases) {
        FileStream s;
        std::string error;
        EXPECT_FALSE(s.Open(c.path, c.mode, &error)) << c.path;
        EXPECT_FALSE(s.IsOpen());
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_EQ(s.Read(&error, 1), 0u);
        EXPECT_FALSE(s.Write("x"));
    }
    std::string out = "unchanged", error;
    EXPECT_FALSE(ReadWholeFile(dir_ + "/missing", out, &error));
    EXPECT_EQ(out, "unchanged");
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST_F(StreamTest, AtomicReplaceWritesOrLeavesTheTarget)
{
    const std::string target = dir_ + "/settings.txt";
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(target, "first", &error)) << error;
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomic(target, "second\r\n", &error)) << error;
    std::string text;
    ASSERT_TRUE(ReadWholeFile(target, text));
    EXPECT_EQ(text, "second\r\n");
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);  // the replaced file keeps its permissions
    EXPECT_EQ(FilesInDir(), 1u);            // no temporary file is left

    // A target that is a folder cannot be replaced: the temporary file is removed again.
    const std::string folder = dir_ + "/folder";
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(WriteFileAtomic(folder, "x", &error));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(FilesInDir(), 2u);

    EXPECT_FALSE(WriteFileAtomic(dir_ + "/missing/file", "x", &error));
    EXPECT_NE(error.find("missing/file"), std::string::npos) << error;
}

// Only a regular file within the limit is read; anything else fails at once, naming the file.
TEST_F(StreamTest, ReadWholeFileTakesOnlyRegularFilesWithinTheLimit)
{
    const ReadTargets t = MakeReadTargets();
    const struct {
        std::string path;
        std::uint64_t limit;
        const char* reason;  // empty when the file is read
    } cases[] = {
        {t.fifo, DefaultReadLimit, "to nie jest zwykły plik"},
        {t.device, DefaultReadLimit, "to nie jest zwykły plik"},
        {dir_, DefaultReadLimit, "to nie jest zwykły plik"},
        {t.file, 3, "więcej niż 3 bajty"},
        {t.file, 4, ""},
        {t.link, 4, ""},
    };
    for (const auto& c : cases) {
        std::string out = "unchanged", error;
        const bool read = ReadWholeFile(c.path, out, &error, c.limit);
        EXPECT_EQ(read, *c.reason == '\0') << c.path;
        if (read) {
            EXPECT_EQ(out, "1234");
        } else {
            EXPECT_EQ(out, "unchanged");
            EXPECT_EQ(error, c.path + ": nie można odczytać: " + c.reason);
        }
    }
}

// A file opened for reading is a regular file: a FIFO, a device or a folder is refused at once,
// naming the file, and so is a link to one.
TEST_F(StreamTest, FileStreamReadsOnlyRegularFiles)
{
    const ReadTargets t = MakeReadTargets();
    const struct {
        std::string path;
        bool opens;
    } cases[] = {{t.fifo, false}, {t.device, false}, {dir_, false}, {t.file, true}, {t.link, true}};
    for (const auto& c : cases) {
        FileStream s;
        std::string error;
        EXPECT_EQ(s.Open(c.path, FileMode::Read, &error), c.opens) << c.path;
        EXPECT_EQ(s.IsOpen(), c.opens);
        if (!c.opens) {
            EXPECT_EQ(error, c.path + ": nie można odczytać: to nie jest zwykły plik");
            EXPECT_EQ(s.LastError(), error);
            continue;
        }
        // The descriptor blocks again: a read gets the whole file.
        std::string text;
        ASSERT_TRUE(ReadToEnd(s, text, &error)) << error;
        EXPECT_EQ(text, "1234");
    }
}

// The checked read stops at the limit (before allocating when the size is known) and reports
// a failed read instead of returning what it got so far.
TEST_F(StreamTest, ReadToEndKeepsToTheLimit)
{
    const std::string path = dir_ + "/data.bin";
    ASSERT_TRUE(WriteFileAtomic(path, "0123456789"));
    FileStream file;
    ASSERT_TRUE(file.Open(path, FileMode::Read));
    MemoryStream memory("0123456789");
    EndlessStream endless;

    const struct {
        Stream* stream;
        std::int64_t from;
        std::uint64_t limit;
        const char* text;  // what is read, or the error
        bool read;
    } cases[] = {
        {&file, 0, 10, "0123456789", true},
        {&file, 4, 6, "456789", true},
        {&file, 0, 9, "więcej niż 9 bajtów", false},
        {&file, 0, 1, "więcej niż 1 bajt", false},
        {&memory, 2, 8, "23456789", true},
        {&memory, 0, 0, "więcej niż 0 bajtów", false},
        {&endless, 0, 100000, "więcej niż 100000 bajtów", false},
        {&endless, 0, 22, "więcej niż 22 bajty", false},
        {&endless, 0, 12, "więcej niż 12 bajtów", false},
    };
    for (const auto& c : cases) {
        c.stream->Seek(c.from, SeekOrigin::Begin);
        std::string out = "unchanged", error;
        EXPECT_EQ(ReadToEnd(*c.stream, out, &error, c.limit), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(out, c.text);
            continue;
        }
        EXPECT_EQ(out, "unchanged");
        const std::string name = c.stream == &file ? path + ": " : "";
        EXPECT_EQ(error, name + "nie można odczytać: " + c.text);
    }

    // A read that fails is an error naming the file, not a short file.
    ASSERT_TRUE(file.Seek(0, SeekOrigin::Begin) == 0 && file.Close());
    std::string out = "unchanged", error;
    EXPECT_FALSE(ReadToEnd(file, out, &error));
    EXPECT_EQ(out, "unchanged");
    EXPECT_EQ(error, path + ": nie można odczytać: Bad file descriptor");
}

TEST_F(StreamTest, AtomicReplaceRefusesAReadOnlyTarget)
{
    const std::string target = dir_ + "/settings.txt";
    ASSERT_TRUE(WriteFileAtomic(target, "kept"));
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(target, "lost", &error));
    EXPECT_EQ(error, target + ": nie można zapisać: Permission denied");
    std::string text;
    ASSERT_TRUE(ReadWholeFile(target, text));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(FilesInDir(), 1u);
}

// A link stays a link and the file it leads to gets the bytes, however the link is written.
TEST_F(StreamTest, AtomicReplaceWritesThroughALink)
{
    std::filesystem::create_directory(dir_ + "/real");
    const struct {
        const char* link;
        std::string to;  // what the link holds
        std::string file;
    } cases[] = {
        {"relative.ini", "real/a.ini", dir_ + "/real/a.ini"},
        {"absolute.ini", dir_ + "/real/b.ini", dir_ + "/real/b.ini"},
        {"dangling.ini", "real/new.ini", dir_ + "/real/new.ini"},
        {"chain.ini", "relative.ini", dir_ + "/real/a.ini"},
    };
    ASSERT_TRUE(WriteFileAtomic(dir_ + "/real/a.ini", "old"));
    ASSERT_TRUE(WriteFileAtomic(dir_ + "/real/b.ini", "old"));
    for (const auto& c : cases) {
        const std::string link = dir_ + "/" + c.link;
        std::filesystem::create_symlink(c.to, link);
        std::string error;
        ASSERT_TRUE(WriteFileAtomic(link, c.link, &error)) << error;
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.link;
        std::string text;
        ASSERT_TRUE(ReadWholeFile(c.file, text));
        EXPECT_EQ(text, c.link);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ + "/real"), {}), 3);

    const std::string loop = dir_ + "/loop.ini";
    std::filesystem::create_symlink("loop.ini", loop);
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(loop, "x", &error));
    EXPECT_NE(error.find("Too many levels of symbolic links"), std::string::npos) << error;
}

// The names in the test's folder.
std::set<std::string> Names(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// A save killed at any moment leaves the old or the new file under the name, and nothing
// behind but staging files that the next save removes.
TEST_F(StreamTest, ASaveKilledAtAnyMomentLeavesOneWholeFile)
{
    const std::string target = dir_ + "/Kvo.ini";
    const std::string backup = dir_ + "/Kvo.bak";
    const std::size_t size = 1u << 20;
    const std::string contents[] = {std::string(size, 'A'), std::string(size, 'B')};
    const auto whole = [&](const std::string& path) {
        std::string text;
        return ReadWholeFile(path, text) && (text == contents[0] || text == contents[1]);
    };
    std::mt19937 random(7);
    for (const bool withBackup : {false, true}) {
        SCOPED_TRACE(withBackup ? "with backup" : "atomic");
        ASSERT_TRUE(WriteFileAtomic(target, contents[0]));
        std::filesystem::remove(backup);
        // The file, its backup, and a save's own files: the name, ".tmp-" and six letters.
        const auto allowed = [](const std::string& name) {
            for (const std::string base : {"Kvo.ini", "Kvo.bak"}) {
                if (name == base || (name.size() == base.size() + 11 && name.rfind(base + ".tmp-", 0) == 0))
                    return true;
            }
            return false;
        };
        for (int round = 0; round < 30; ++round) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                for (int i = 1;; ++i) {
                    const std::string& bytes = contents[i % 2];
                    if (withBackup)
                        WriteFileWithBackup(target, backup, bytes);
                    else
                        WriteFileAtomic(target, bytes);
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 6000));
            kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(whole(target)) << "round " << round;
            if (withBackup && std::filesystem::exists(backup)) {
                EXPECT_TRUE(whole(backup)) << "round " << round;
            }
            for (const std::string& name : Names(dir_)) {
                EXPECT_TRUE(allowed(name)) << name << " left in round " << round;
            }
        }
        std::string error;
        ASSERT_TRUE(withBackup ? WriteFileWithBackup(target, backup, "x", &error)
                               : WriteFileAtomic(target, "x", &error))
            << error;
        const std::set<std::string> expected =
            withBackup ? std::set<std::string>{"Kvo.ini", "Kvo.bak"} : std::set<std::string>{"Kvo.ini"};
        EXPECT_EQ(Names(dir_), expected);
    }
}

// Two processes saving one file at once: every save succeeds and the file and its backup are
// always one whole version.
TEST_F(StreamTest, TwoProcessesSavingOneFileDoNotBreakEachOther)
{
    const std::string target = dir_ + "/Kvo.ini";
    const std::string backup = dir_ + "/Kvo.bak";
    const std::string contents[] = {std::string(4096, 'A'), std::string(4096, 'B')};
    for (const bool withBackup : {false, true}) {
        SCOPED_TRACE(withBackup ? "with backup" : "atomic");
        ASSERT_TRUE(WriteFileAtomic(target, contents[0]));
        const auto failures = FailuresInTwoProcesses([&](int c) {
            int failed = 0;
            std::string error;
            for (int i = 0; i < 1000; ++i) {
                const bool saved = withBackup ? WriteFileWithBackup(target, backup, contents[c], &error)
                                              : WriteFileAtomic(target, contents[c], &error);
                if (!saved && ++failed == 1)
                    std::fprintf(stderr, "%s\n", error.c_str());
            }
            return failed;
        });
        EXPECT_EQ(failures, (std::array<int, 2>{0, 0})) << "failed saves of each process";
        for (const std::string& path : withBackup ? std::vector{target, backup} : std::vector{target}) {
            std::string text;
            ASSERT_TRUE(ReadWholeFile(path, text)) << path;
            EXPECT_TRUE(text == contents[0] || text == contents[1]) << path;
        }
        const std::set<std::string> expected =
            withBackup ? std::set<std::string>{"Kvo.ini", "Kvo.bak"} : std::set<std::string>{"Kvo.ini"};
        EXPECT_EQ(Names(dir_), expected);
    }
}

// A folder on another file system where one can be written (so that a backup there is a copy),
// else in the temporary folder.
std::unique_ptr<TempDir> FolderOnAnotherFileSystem()
{
    try {
        return std::make_unique<TempDir>("/dev/shm");
    } catch (const std::runtime_error&) {
        return std::make_unique<TempDir>();
    }
}

// The old file becomes the backup only once the new one is written; a save that fails leaves
// the target and the older backup as they were.
TEST_F(StreamTest, SaveWithBackupKeepsTheOldFile)
{
    const std::string target = dir_ + "/KVO015.txt";
    const std::string backup = dir_ + "/KVO015.bak";
    const std::unique_ptr<TempDir> elsewhere = FolderOnAnotherFileSystem();
    const TempDir& other = *elsewhere;
    struct Case {
        const char* name;
        const char* old;      // the target before, nullptr for none
        const char* older;    // the backup before, nullptr for none
        std::string backupAt;  // empty: `backup`
        SaveFailure failure;
        const char* reason;   // what the error says after the name
    };
    const Case cases[] = {
        {"replaces the older backup", "old", "older", "", SaveFailure::None, ""},
        {"makes the first backup", "old", nullptr, "", SaveFailure::None, ""},
        {"no target, no backup", nullptr, "older", "", SaveFailure::None, ""},
        {"backup on another file system", "old", "older", other.Path().string() + "/b.bak",
         SaveFailure::None, ""},
        {"read-only target", "old", "older", "", SaveFailure::Write,
         ": nie można zapisać: Permission denied"},
        {"backup is a folder", "old", nullptr, "", SaveFailure::Backup,
         ": nie można utworzyć kopii zapasowej: Is a directory"},
        {"file too large", "old", "older", "", SaveFailure::Write,
         ": nie można zapisać: File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bak = c.backupAt.empty() ? backup : c.backupAt;
        std::filesystem::remove_all(target);
        std::filesystem::remove_all(bak);
        if (c.old) {
            ASSERT_TRUE(WriteFileAtomic(target, c.old));
        }
        if (c.older) {
            ASSERT_TRUE(WriteFileAtomic(bak, c.older));
        }
        if (c.failure == SaveFailure::Backup) {
            std::filesystem::create_directory(bak);
        }
        const bool readOnly = std::string_view(c.name) == "read-only target";
        if (readOnly) {
            chmod(target.c_str(), 0444);
        }
        const bool tooLarge = std::string_view(c.name) == "file too large";
        rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        if (tooLarge) {
            rlimit small = limit;
            small.rlim_cur = 2;
            setrlimit(RLIMIT_FSIZE, &small);
        }
        std::string error;
        SaveFailure failure = SaveFailure::Backup;
        const bool saved = WriteFileWithBackup(target, bak, "new", &error, &failure);
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, oldHandler);

        EXPECT_EQ(saved, c.failure == SaveFailure::None);
        EXPECT_EQ(failure, c.failure);
        std::string text;
        if (saved) {
            ASSERT_TRUE(ReadWholeFile(target, text));
            EXPECT_EQ(text, "new");
            const char* expected = c.old ? c.old : c.older;
            ASSERT_TRUE(ReadWholeFile(bak, text));
            EXPECT_EQ(text, expected);
        } else {
            const std::string named = c.failure == SaveFailure::Backup ? bak : target;
            EXPECT_EQ(error, named + c.reason);
            ASSERT_TRUE(ReadWholeFile(target, text));
            EXPECT_EQ(text, c.old);
            if (c.older) {
                ASSERT_TRUE(ReadWholeFile(bak, text));
                EXPECT_EQ(text, c.older);
            }
        }
        if (readOnly) {
            chmod(target.c_str(), 0644);
        }
        std::filesystem::remove_all(bak);
        EXPECT_EQ(Names(dir_), std::set<std::string>{"KVO015.txt"});
        EXPECT_TRUE(std::filesystem::is_empty(other.Path()));
    }

    // A link stays a link: the file it leads to gets the content, the backup the old one.
    ASSERT_TRUE(WriteFileAtomic(dir_ + "/real.txt", "old"));
    std::filesystem::create_symlink("real.txt", dir_ + "/link.txt");
    ASSERT_TRUE(WriteFileWithBackup(dir_ + "/link.txt", backup, "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ + "/link.txt"));
    std::string text;
    ASSERT_TRUE(ReadWholeFile(dir_ + "/real.txt", text));
    EXPECT_EQ(text, "new");
    ASSERT_TRUE(ReadWholeFile(backup, text));
    EXPECT_EQ(text, "old");
}

// A file system scripted through the save's naming calls: links fail with `linkError` (as on one
// without hard links) and the renames, in order, fail with the listed errors (0: done).
class ScriptedNaming : public FileNaming {
public:
    ScriptedNaming(int linkError, std::vector<int> renames) : linkError_(linkError), renames_(std::move(renames)) {}
    int Link(int fd, const std::string& name) const override
    {
        return linkError_ != 0 ? linkError_ : FileNaming::Link(fd, name);
    }
    int Rename(const std::string& from, const std::string& to) const override
    {
        const int code = next_ < renames_.size() ? renames_[next_] : 0;
        ++next_;
        return code != 0 ? code : FileNaming::Rename(from, to);
    }

private:
    int linkError_;
    std::vector<int> renames_;
    mutable std::size_t next_ = 0;
};

// The renames of a save with a backup are: the old file over the backup, the new file over the
// target, and, when that fails, the older backup back. Whichever fails, the target and the
// older backup are as they were, with or without hard links.
TEST_F(StreamTest, AFailedReplacePutsTheOlderBackupBack)
{
    const std::string target = dir_ + "/KVO015.txt";
    const std::string backup = dir_ + "/KVO015.bak";
    const struct {
        const char* name;
        bool older;  // a backup stands before the save
        int linkError;
        std::vector<int> renames;
        SaveFailure failure;
        const char* backupAfter;  // nullptr: no backup
        std::string error;
    } cases[] = {
        {"saved without hard links", true, EPERM, {}, SaveFailure::None, "old", ""},
        {"target not replaced", true, 0, {0, EIO}, SaveFailure::Write, "older",
         target + ": nie można zastąpić: Input/output error"},
        {"target not replaced, no links", true, EPERM, {0, EIO}, SaveFailure::Write, "older",
         target + ": nie można zastąpić: Input/output error"},
        {"target not replaced, no older backup", false, 0, {0, EIO}, SaveFailure::Write, nullptr,
         target + ": nie można zastąpić: Input/output error"},
        {"backup not replaced", true, 0, {EACCES}, SaveFailure::Backup, "older",
         backup + ": nie można utworzyć kopii zapasowej: Permission denied"},
        {"older backup not put back", true, 0, {0, EIO, EACCES}, SaveFailure::Write, "old",
         target + ": nie można zastąpić: Input/output error\n" + backup +
             ": nie można przywrócić poprzedniej kopii zapasowej: Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileAtomic(target, "old"));
        std::filesystem::remove(backup);
        if (c.older) {
            ASSERT_TRUE(WriteFileAtomic(backup, "older"));
        }
        std::string error;
        SaveFailure failure = SaveFailure::None;
        const bool saved = WriteFileWithBackup(target, backup, "new", &error, &failure,
                                               ScriptedNaming(c.linkError, c.renames));
        EXPECT_EQ(saved, c.failure == SaveFailure::None);
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(error, c.error);
        std::string text;
        ASSERT_TRUE(ReadWholeFile(target, text));
        EXPECT_EQ(text, saved ? "new" : "old");
        EXPECT_EQ(ReadWholeFile(backup, text), c.backupAfter != nullptr);
        if (c.backupAfter) {
            EXPECT_EQ(text, c.backupAfter);
        }
        // The next save leaves nothing of this one behind.
        ASSERT_TRUE(WriteFileWithBackup(target, backup, "old"));
        std::filesystem::remove(backup);
        EXPECT_EQ(Names(dir_), std::set<std::string>{"KVO015.txt"});
    }
}

// Whatever stands at the name is removed, never written through.
TEST_F(StreamTest, RecreateMakesANewFileAtTheName)
{
    const std::string victim = dir_ + "/victim";
    ASSERT_TRUE(WriteFileAtomic(victim, "precious"));
    const std::string name = dir_ + "/settings.~txt";
    std::filesystem::create_symlink(victim, name);
    {
        FileStream file;
        std::string error;
        ASSERT_TRUE(file.Open(name, FileMode::Recreate, &error)) << error;
        ASSERT_TRUE(file.Write("new"));
    }
    EXPECT_FALSE(std::filesystem::is_symlink(name));
    std::string text;
    ASSERT_TRUE(ReadWholeFile(victim, text));
    EXPECT_EQ(text, "precious");
    {
        FileStream file;  // a file left from before is replaced, not appended to
        ASSERT_TRUE(file.Open(name, FileMode::Recreate));
        ASSERT_TRUE(file.Write("x"));
    }
    ASSERT_TRUE(ReadWholeFile(name, text));
    EXPECT_EQ(text, "x");

    const std::string folder = dir_ + "/folder";
    std::filesystem::create_directory(folder);
    FileStream file;
    std::string error;
    EXPECT_FALSE(file.Open(folder, FileMode::Recreate, &error));
    EXPECT_NE(error.find(folder), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(StreamTest, WriteReportsAFullDevice)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    // A write that fails on the device itself must be reported, never taken as written.
    FileStream full;
    ASSERT_TRUE(full.Open("/dev/full", FileMode::ReadWrite));
    EXPECT_FALSE(full.Write("data"));
    EXPECT_NE(full.LastError().find("No space"), std::string::npos) << full.LastError();
}
