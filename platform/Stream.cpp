#include "platform/Stream.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

std::string ErrnoText(const std::string& path, const char* what, int error)
{
    return path + ": " + what + ": " + std::generic_category().message(error);
}

std::string NotRegularText(const std::string& path)
{
    return path + ": nie można odczytać: to nie jest zwykły plik";
}

// "N bajt", "N bajty" or "N bajtów", as the number asks.
std::string Bytes(std::uint64_t n)
{
    const std::uint64_t last = n % 10, lastTwo = n % 100;
    const char* word = n == 1                                          ? "bajt"
                       : last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14) ? "bajty"
                                                                                 : "bajtów";
    return std::to_string(n) + " " + word;
}

std::string TooLargeText(std::uint64_t limit)
{
    return "nie można odczytać: więcej niż " + Bytes(limit);
}

void SetError(std::string* error, std::string text)
{
    if (error != nullptr)
        *error = std::move(text);
}

// Writes all bytes, retrying after interrupts and partial writes.
bool WriteAll(int fd, const char* data, std::size_t count)
{
    while (count > 0) {
        const ssize_t written = ::write(fd, data, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Closes the descriptor it holds.
struct Descriptor {
    explicit Descriptor(int d) : fd(d) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    const int fd;
};

// The name `path` leads to through symbolic links (that file need not exist yet).
bool FollowLinks(const std::string& path, std::string& out, std::string* error)
{
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            out = std::move(current);
            return true;
        }
        char link[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), link, sizeof link);
        if (n < 0 || n == static_cast<ssize_t>(sizeof link)) {
            SetError(error, ErrnoText(path, "nie można podążyć za dowiązaniem", n < 0 ? errno : ENAMETOOLONG));
            return false;
        }
        std::string next(link, static_cast<std::size_t>(n));
        current = !next.empty() && next.front() == '/' ? std::move(next) : FolderOf(current) + "/" + next;
    }
    SetError(error, ErrnoText(path, "nie można podążyć za dowiązaniem", ELOOP));
    return false;
}

// The umask without changing it (it is process-wide): read from /proc, 022 when unknown.
mode_t ProcessUmask()
{
    mode_t mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::strncmp(line, "Umask:", 6) == 0) {
                mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8)) & 0777;
                break;
            }
        }
        std::fclose(status);
    }
    return mask;
}

} // namespace

bool ReadToEnd(Stream& stream, std::string& out, std::string* error, std::uint64_t limit)
{
    const std::string name = stream.Name();
    const auto fail = [&](const std::string& reason) {
        SetError(error, name.empty() ? reason : name + ": " + reason);
        return false;
    };
    const auto tooLarge = [&] { return fail(TooLargeText(limit)); };
    const std::int64_t size = stream.Size();
    const std::int64_t position = stream.Position();
    std::string data;
    if (size >= 0 && position >= 0 && size > position) {
        if (static_cast<std::uint64_t>(size - position) > limit)
            return tooLarge();
        data.reserve(static_cast<std::size_t>(size - position));
    }
    char buffer[65536];
    for (;;) {
        const std::size_t n = stream.Read(buffer, sizeof buffer);
        if (n == 0) {
            if (const std::string reason = stream.ReadError(); !reason.empty()) {
                SetError(error, reason);
                return false;
            }
            break;
        }
        // The stream may grow while it is read.
        if (data.size() + n > limit)
            return tooLarge();
        data.append(buffer, n);
    }
    out = std::move(data);
    return true;
}

// --- MemoryStream -----------------------------------------------------------------------------

std::int64_t MemoryStream::Seek(std::int64_t offset, SeekOrigin origin)
{
    std::int64_t base = 0;
    if (origin == SeekOrigin::Current)
        base = position_;
    else if (origin == SeekOrigin::End)
        base = Size();
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset))
        return -1;
    position_ = base + offset;
    return position_;
}

std::size_t MemoryStream::Read(void* buffer, std::size_t count)
{
    if (position_ >= Size() || count == 0)
        return 0;
    const std::size_t available = data_.size() - static_cast<std::size_t>(position_);
    const std::size_t n = count < available ? count : available;
    std::memcpy(buffer, data_.data() + position_, n);
    position_ += static_cast<std::int64_t>(n);
    return n;
}

bool MemoryStream::Write(const void* buffer, std::size_t count)
{
    if (count == 0)
        return true;
    const auto position = static_cast<std::size_t>(position_);
    if (position > data_.max_size() - count)
        return false;
    try {
        if (position + count > data_.size())
            data_.resize(position + count, '\0');
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::memcpy(data_.data() + position, buffer, count);
    position_ += static_cast<std::int64_t>(count);
    return true;
}

bool MemoryStream::Truncate()
{
    if (position_ < Size())
        data_.resize(static_cast<std::size_t>(position_));
    else if (position_ > Size())
        data_.resize(static_cast<std::size_t>(position_), '\0');
    return true;
}

void MemoryStream::Clear()
{
    data_.clear();
    position_ = 0;
}

// --- FileStream -------------------------------------------------------------------------------

FileStream::~FileStream()
{
    if (fd_ >= 0)
        ::close(fd_);
}

FileStream::FileStream(FileStream&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)),
      lastError_(std::move(other.lastError_)), readError_(std::move(other.readError_))
{
}

FileStream& FileStream::operator=(FileStream&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        lastError_ = std::move(other.lastError_);
        readError_ = std::move(other.readError_);
    }
    return *this;
}

void FileStream::Fail(const char* what)
{
    lastError_ = ErrnoText(path_, what, errno);
}

bool FileStream::Open(const std::string& path, FileMode mode, std::string* error)
{
    Close();
    path_ = path;
    lastError_.clear();
    readError_.clear();
    int flags = O_CLOEXEC;
    switch (mode) {
    case FileMode::Read:
        // Non-blocking, so that opening a FIFO does not wait for a writer.
        flags |= O_RDONLY | O_NONBLOCK | O_NOCTTY;
        break;
    case FileMode::Create:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
    case FileMode::ReadWrite:
        flags |= O_RDWR;
        break;
    case FileMode::Recreate:
        // O_EXCL never follows a link, so nothing planted at the name is written through.
        flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            Fail("nie można usunąć");
            SetError(error, lastError_);
            return false;
        }
        break;
    }
    int fd = -1;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        Fail("nie można otworzyć");
        SetError(error, lastError_);
        return false;
    }
    const auto refuse = [&](std::string text) {
        ::close(fd);
        lastError_ = std::move(text);
        SetError(error, lastError_);
        return false;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return refuse(ErrnoText(path_, "nie można otworzyć", errno));
    if (mode == FileMode::Read) {
        if (!S_ISREG(info.st_mode))
            return refuse(NotRegularText(path_));
        const int status = ::fcntl(fd, F_GETFL);
        if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
            return refuse(ErrnoText(path_, "nie można otworzyć", errno));
    } else if (S_ISDIR(info.st_mode)) {
        return refuse(ErrnoText(path_, "nie można otworzyć", EISDIR));
    }
    fd_ = fd;
    return true;
}

bool FileStream::Close(std::string* error)
{
    if (fd_ < 0)
        return true;
    const int fd = std::exchange(fd_, -1);
    // The descriptor is released even when close reports an error; do not retry.
    if (::close(fd) != 0 && errno != EINTR) {
        Fail("nie można zamknąć");
        SetError(error, lastError_);
        return false;
    }
    return true;
}

bool FileStream::Sync(std::string* error)
{
    if (fd_ < 0 || ::fsync(fd_) != 0) {
        if (fd_ < 0)
            errno = EBADF;
        Fail("nie można zapisać na dysk");
        SetError(error, lastError_);
        return false;
    }
    return true;
}

std::int64_t FileStream::Size() const
{
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0)
        return -1;
    return static_cast<std::int64_t>(info.st_size);
}

std::int64_t FileStream::Position() const
{
    if (fd_ < 0)
        return -1;
    return static_cast<std::int64_t>(::lseek(fd_, 0, SEEK_CUR));
}

std::int64_t FileStream::Seek(std::int64_t offset, SeekOrigin origin)
{
    if (fd_ < 0)
        return -1;
    const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    const off_t result = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (result < 0) {
        Fail("nie można ustawić pozycji");
        return -1;
    }
    return static_cast<std::int64_t>(result);
}

std::size_t FileStream::Read(void* buffer, std::size_t count)
{
    readError_.clear();
    if (fd_ < 0) {
        errno = EBADF;
        Fail("nie można odczytać");
        readError_ = lastError_;
        return 0;
    }
    auto* out = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < count) {
        const ssize_t n = ::read(fd_, out + total, count - total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("nie można odczytać");
            readError_ = lastError_;
            break;
        }
        if (n == 0)
            break;
        total += static_cast<std::size_t>(n);
    }
    return total;
}

bool FileStream::Write(const void* buffer, std::size_t count)
{
    if (fd_ < 0) {
        errno = EBADF;
        Fail("nie można zapisać");
        return false;
    }
    if (!WriteAll(fd_, static_cast<const char*>(buffer), count)) {
        Fail("nie można zapisać");
        return false;
    }
    return true;
}

bool FileStream::Truncate()
{
    const std::int64_t position = Position();
    if (position < 0 || ::ftruncate(fd_, static_cast<off_t>(position)) != 0) {
        if (fd_ < 0)
            errno = EBADF;
        Fail("nie można skrócić");
        return false;
    }
    return true;
}

// --- whole files ------------------------------------------------------------------------------

bool ReadWholeFile(const std::string& path, std::string& out, std::string* error, std::uint64_t limit)
{
    FileStream file;
    return file.Open(path, FileMode::Read, error) && ReadToEnd(file, out, error, limit);
}

// --- saves ------------------------------------------------------------------------------------

int FileNaming::Link(int fd, const std::string& name) const
{
    if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    // Without the privilege that AT_EMPTY_PATH needs, through the descriptor's /proc entry.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

int FileNaming::Rename(const std::string& from, const std::string& to) const
{
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

namespace {

// A save's files of its own are named `<destination>.tmp-` and six random letters.
constexpr std::string_view kStagingMark = ".tmp-";
constexpr std::size_t kStagingLetters = 6;

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RandomStagingName(const std::string& destination)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[kStagingLetters] = {};
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        std::uint64_t bits = static_cast<std::uint64_t>(now.tv_nsec) ^
                             (static_cast<std::uint64_t>(::getpid()) << 32);
        for (unsigned char& byte : random) {
            bits = bits * 6364136223846793005u + 1442695040888963407u;
            byte = static_cast<unsigned char>(bits >> 56);
        }
    }
    std::string name = destination + std::string(kStagingMark);
    for (const unsigned char byte : random)
        name += kLetters[byte % (sizeof kLetters - 1)];
    return name;
}

// Whether `name` leads to the file open at `fd` (and not to one that took the name since).
bool NamesFile(const std::string& name, int fd)
{
    struct stat held {}, named {};
    return fd >= 0 && ::fstat(fd, &held) == 0 && ::lstat(name.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// What a new file is filled with: 0 or the error number.
auto WriteBytes(std::string_view bytes)
{
    return [bytes](int fd) { return WriteAll(fd, bytes.data(), bytes.size()) ? 0 : errno; };
}

// Removes the staging files of `destination` that a killed save left behind. A live save
// holds a shared lock on each of its files from before it has a name, so the exclusive lock
// that this takes without waiting tells an abandoned file from one in use.
void RemoveAbandonedStaging(const std::string& destination)
{
    const std::string folder = FolderOf(destination);
    const std::string prefix = BaseName(destination) + std::string(kStagingMark);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name.size() != prefix.size() + kStagingLetters || name.substr(0, prefix.size()) != prefix)
            continue;
        const std::string path = folder + "/" + std::string(name);
        // Opened for writing where it can be: where flock works through byte-range locks (NFS)
        // an exclusive lock needs it.
        constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        const int writable = ::open(path.c_str(), O_RDWR | flags);
        const Descriptor file(writable >= 0 ? writable : ::open(path.c_str(), O_RDONLY | flags));
        struct stat info {};
        if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) ||
            ::flock(file.fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        // Only the file that was locked: the name may have gone to a new save meanwhile.
        if (NamesFile(path, file.fd))
            ::unlink(path.c_str());
    }
}

// Holds the shared lock of a live save; where the file system has no locks the save goes on
// without, and its staging files are then never taken for abandoned ones either.
void HoldLock(int fd)
{
    while (::flock(fd, LOCK_SH) != 0 && errno == EINTR) {
    }
}

// A file of a save's own in the folder of its destination, under a staging name that no other
// save takes, held (locked) until it is moved into place or removed.
class StagedFile {
public:
    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile() { Discard(); }

    // A new file of `mode` with what `fill` writes (0 or the error number), synced. Where the
    // file system allows it has no name until it is complete, so a process killed while
    // writing leaves nothing behind.
    template <class Fill>
    bool Create(const std::string& destination, const std::string& shownName, mode_t mode,
                Fill fill, const FileNaming& naming, std::string* error)
    {
        Discard();
        fd_ = ::open(FolderOf(destination).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            HoldLock(fd_);
            if (!Finish(shownName, mode, fill, error))
                return false;
            if (LinkUnique(destination, naming) == 0)
                return true;
        } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            SetError(error, ErrnoText(shownName, "nie można utworzyć pliku tymczasowego", errno));
            return false;
        }
        // No unnamed files here, or no way to link one: a named file, written under its name.
        Discard();
        if (!CreateNamed(destination, shownName, error))
            return false;
        return Finish(shownName, mode, fill, error);
    }

    // A second name beside `destination` for the file at `source`, or, where the file system
    // cannot link it there, a copy of it with `mode`.
    bool Duplicate(const std::string& source, const std::string& destination,
                   const std::string& shownName, mode_t mode, const FileNaming& naming,
                   std::string* error)
    {
        Discard();
        fd_ = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ >= 0) {
            HoldLock(fd_);
            if (LinkUnique(destination, naming) == 0)
                return true;
        }
        Discard();
        std::string bytes;
        if (!ReadWholeFile(source, bytes, error, UINT64_MAX))
            return false;
        return Create(destination, shownName, mode, WriteBytes(bytes), naming, error);
    }

    // Renames the file to `path`, replacing what is there; 0 or the error number.
    int MoveTo(const std::string& path, const FileNaming& naming)
    {
        const int code = naming.Rename(name_, path);
        if (code != 0)
            return code;
        // A rename onto another name of the same file leaves both names.
        if (NamesFile(name_, fd_))
            ::unlink(name_.c_str());
        Forget();
        return 0;
    }

    const std::string& Name() const { return name_; }

    // Lets go of the file without removing it.
    void Forget()
    {
        name_.clear();
        Discard();
    }

    // Removes the file (a named one from its folder).
    void Discard()
    {
        if (!name_.empty())
            ::unlink(name_.c_str());
        name_.clear();
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    template <class Fill>
    bool Finish(const std::string& shownName, mode_t mode, Fill fill, std::string* error)
    {
        const auto fail = [&](const char* what, int code) {
            Discard();
            SetError(error, ErrnoText(shownName, what, code));
            return false;
        };
        if (::fchmod(fd_, mode) != 0)
            return fail("nie można ustawić uprawnień", errno);
        if (const int code = fill(fd_); code != 0)
            return fail("nie można zapisać", code);
        if (::fsync(fd_) != 0)
            return fail("nie można zapisać na dysk", errno);
        return true;
    }

    // Gives the open file a staging name of `destination`; 0 or the error number.
    int LinkUnique(const std::string& destination, const FileNaming& naming)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = RandomStagingName(destination);
            const int code = naming.Link(fd_, name);
            if (code == 0)
                name_ = std::move(name);
            if (code != EEXIST)
                return code;
        }
        return EEXIST;
    }

    // A new, empty file under a staging name, locked. A file that has a name before it is
    // locked may be taken for an abandoned one and removed; then another is made.
    bool CreateNamed(const std::string& destination, const std::string& shownName, std::string* error)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = destination + std::string(kStagingMark) + std::string(kStagingLetters, 'X');
            // A new file (O_EXCL): nothing planted at the name is followed.
            fd_ = ::mkostemp(name.data(), O_CLOEXEC);
            if (fd_ < 0) {
                SetError(error, ErrnoText(shownName, "nie można utworzyć pliku tymczasowego", errno));
                return false;
            }
            HoldLock(fd_);
            if (NamesFile(name, fd_)) {
                name_ = std::move(name);
                return true;
            }
            Discard();
        }
        SetError(error, ErrnoText(shownName, "nie można utworzyć pliku tymczasowego", EEXIST));
        return false;
    }

    int fd_ = -1;
    std::string name_;
};

void SyncFolderOf(const std::string& path)
{
    const Descriptor dir(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0)
        ::fsync(dir.fd);
}

// A target resolved through its links, with the permissions its replacement gets.
struct Target {
    std::string path;
    mode_t mode = 0;
    bool exists = false;
};

bool ResolveTarget(const std::string& target, Target& out, std::string* error)
{
    if (target.empty() || target.back() == '/') {
        SetError(error, ErrnoText(target, "nie można zapisać", EINVAL));
        return false;
    }
    if (!FollowLinks(target, out.path, error))
        return false;
    // Keep the permissions of the file being replaced; a new file gets the usual 0666 & ~umask.
    struct stat info {};
    out.exists = ::stat(out.path.c_str(), &info) == 0;
    if (!out.exists) {
        out.mode = 0666 & ~ProcessUmask();
        return true;
    }
    // Write bits are checked by hand as well, since the superuser passes faccessat.
    int code = 0;
    if ((info.st_mode & 0222) == 0)
        code = EACCES;
    else if (::faccessat(AT_FDCWD, out.path.c_str(), W_OK, AT_EACCESS) != 0)
        code = errno;
    if (code != 0) {
        SetError(error, ErrnoText(target, "nie można zapisać", code));
        return false;
    }
    out.mode = info.st_mode & 07777;
    return true;
}

} // namespace

bool WriteFileAtomic(const std::string& target, std::string_view bytes, std::string* error)
{
    return WriteFileWithBackup(target, {}, bytes, error);
}

bool WriteFileWithBackup(const std::string& target, const std::string& backup,
                         std::string_view bytes, std::string* error, SaveFailure* failure,
                         const FileNaming& naming)
{
    const auto failed = [&](SaveFailure what) {
        if (failure != nullptr)
            *failure = what;
        return false;
    };
    if (failure != nullptr)
        *failure = SaveFailure::None;
    Target resolved;
    if (!ResolveTarget(target, resolved, error))
        return failed(SaveFailure::Write);
    RemoveAbandonedStaging(resolved.path);
    StagedFile temp;
    if (!temp.Create(resolved.path, target, resolved.mode, WriteBytes(bytes), naming, error))
        return failed(SaveFailure::Write);

    // The old file becomes the backup, and the older backup is kept under a staging name until
    // the target is replaced, so that a failed replace can put it back.
    const bool withBackup = !backup.empty() && resolved.exists;
    struct stat standing {};
    const bool hadBackup = withBackup && ::stat(backup.c_str(), &standing) == 0;
    StagedFile old, older;
    if (withBackup) {
        const auto backupFailed = [&](int code) {
            if (code != 0)
                SetError(error, ErrnoText(backup, "nie można utworzyć kopii zapasowej", code));
            return failed(SaveFailure::Backup);
        };
        if (hadBackup && S_ISDIR(standing.st_mode))
            return backupFailed(EISDIR);
        RemoveAbandonedStaging(backup);
        if (!old.Duplicate(resolved.path, backup, backup, resolved.mode, naming, error) ||
            (hadBackup && !older.Duplicate(backup, backup, backup, standing.st_mode & 07777, naming, error)))
            return backupFailed(0);
        if (const int code = old.MoveTo(backup, naming); code != 0)
            return backupFailed(code);
    }
    if (const int code = temp.MoveTo(resolved.path, naming); code != 0) {
        SetError(error, ErrnoText(target, "nie można zastąpić", code));
        if (withBackup) {
            const int undone = hadBackup ? older.MoveTo(backup, naming)
                                         : ::unlink(backup.c_str()) == 0 ? 0 : errno;
            if (undone != 0) {
                older.Forget();
                if (error != nullptr)
                    error->append("\n").append(
                        ErrnoText(backup, "nie można przywrócić poprzedniej kopii zapasowej", undone));
            }
        }
        return failed(SaveFailure::Write);
    }
    // Make the renames themselves durable.
    SyncFolderOf(resolved.path);
    if (withBackup)
        SyncFolderOf(backup);
    return true;
}

} // namespace platform
