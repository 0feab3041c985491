#pragma once
// Byte streams over memory and files. Calls report failure through their result and never
// throw; a write is checked in full (a short write is a failure).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class SeekOrigin { Begin, Current, End };

class Stream {
public:
    virtual ~Stream() = default;

    // Current size in bytes, -1 when it cannot be known.
    virtual std::int64_t Size() const = 0;
    virtual std::int64_t Position() const = 0;
    // Moves the position; returns the new position, or -1 (position unchanged) when the
    // result would be negative or the stream cannot seek.
    virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;
    // Reads up to `count` bytes at the position; returns how many were read (0 at the end).
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    // Writes all `count` bytes at the position; false on any failed or short write.
    virtual bool Write(const void* buffer, std::size_t count) = 0;
    // Cuts the stream at the position.
    virtual bool Truncate() = 0;
    // What error texts call the stream: a file's path, empty for memory.
    virtual std::string Name() const { return {}; }
    // Why the last Read stopped before the end, empty when it did not fail.
    virtual std::string ReadError() const { return {}; }

    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
};

// The program's own files are a few kB; anything near this size is not one of them.
inline constexpr std::uint64_t DefaultReadLimit = 64u << 20;

// Reads from the position to the end into `out`. Fails when more than `limit` bytes follow
// the position (checked before anything is allocated where the size is known) or when a read
// fails; then `out` is unchanged and `error` gets the reason, naming the file of a FileStream.
bool ReadToEnd(Stream& stream, std::string& out, std::string* error = nullptr,
               std::uint64_t limit = DefaultReadLimit);

class MemoryStream final : public Stream {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::string bytes) : data_(std::move(bytes)) {}

    std::int64_t Size() const override { return static_cast<std::int64_t>(data_.size()); }
    std::int64_t Position() const override { return position_; }
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::size_t Read(void* buffer, std::size_t count) override;
    // A write past the end fills the gap with zero bytes.
    bool Write(const void* buffer, std::size_t count) override;
    bool Truncate() override;
    using Stream::Write;

    const std::string& Data() const { return data_; }
    // Empties the stream and sets the position to 0.
    void Clear();

private:
    std::string data_;
    std::int64_t position_ = 0;
};

enum class FileMode {
    // An existing regular file, read only; anything else (a FIFO, a device, a folder) is
    // refused without waiting on it.
    Read,
    Create,     // create or empty, read and write
    ReadWrite,  // existing file, read and write
    // A new file, read and write: what stands at the path (a file or a link, which is not
    // followed) is removed first, and the open fails if anything takes the name in between.
    Recreate,
};

class FileStream final : public Stream {
public:
    FileStream() = default;
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;
    FileStream(FileStream&& other) noexcept;
    FileStream& operator=(FileStream&& other) noexcept;

    // Opens (closing any file held before); on failure `error` gets the path and the system's
    // text and the stream stays closed.
    bool Open(const std::string& path, FileMode mode, std::string* error = nullptr);
    // Closes the file; false (with the reason) when the close reports an error.
    bool Close(std::string* error = nullptr);
    bool IsOpen() const { return fd_ >= 0; }
    // Flushes the file's data to the device.
    bool Sync(std::string* error = nullptr);
    // The text of the last failed call, empty when none failed.
    const std::string& LastError() const { return lastError_; }

    std::int64_t Size() const override;
    std::int64_t Position() const override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::size_t Read(void* buffer, std::size_t count) override;
    bool Write(const void* buffer, std::size_t count) override;
    bool Truncate() override;
    using Stream::Write;
    std::string Name() const override { return path_; }
    std::string ReadError() const override { return readError_; }

private:
    void Fail(const char* what);

    int fd_ = -1;
    std::string path_;
    mutable std::string lastError_;
    std::string readError_;
};

// The whole file into `out`. Only a regular file of at most `limit` bytes is read (a FIFO or a
// device is refused without waiting on it); otherwise false, `out` unchanged and `error` gets
// the reason, naming the file.
bool ReadWholeFile(const std::string& path, std::string& out, std::string* error = nullptr,
                   std::uint64_t limit = DefaultReadLimit);

// How a save names its files; a test replaces it to make a step fail. Each call returns 0 or
// the error number.
class FileNaming {
public:
    virtual ~FileNaming() = default;
    // Gives the open file `fd` the new name `name`; EEXIST when the name is taken.
    virtual int Link(int fd, const std::string& name) const;
    // Renames `from` to `to`, replacing what stands there.
    virtual int Rename(const std::string& from, const std::string& to) const;
};

// Replaces `target` with `bytes` atomically: writes a new file in the same folder, checks
// every write, syncs it and renames it over the target. The new file has no name while it is
// written where the file system allows that; it is then linked in under a staging name of its
// own, `target` + ".tmp-" and six random letters, which no other save takes, so that saves of
// one file at once do not meet. A process killed at any moment leaves the old or the new file
// under the name, and at most a staging file that the next save of the file removes (a save
// holds a lock on each of its staging files, so a later one removes only those nobody holds).
// A symbolic link is followed: the file it leads to is replaced and the link stays. A target
// without write permission is refused, as a write to it would be. On any failure the staging
// file is removed, the target is left as it was and `error` gets the reason, naming the file.
bool WriteFileAtomic(const std::string& target, std::string_view bytes,
                     std::string* error = nullptr);

// Which step of WriteFileWithBackup failed.
enum class SaveFailure {
    None,
    Write,   // the new content could not be written or put in place
    Backup,  // the old file could not be kept as the backup
};

// WriteFileAtomic that keeps the file being replaced as `backup`: once the new content is
// written and synced, the old file and the older backup are each linked (or, where that fails,
// copied) to a staging name of the backup; the old file's is renamed over the backup, then the
// new file over the target. Only renames that replace a name are used, so all of this holds
// on any file system. No target, or no backup name: no backup is made. A backup that is a
// folder, or one that cannot be made, fails the save. A failed save leaves the target and the
// older backup as they were (when the target cannot be replaced, the older backup is renamed
// back; should that fail too, `error` says so on a second line); `failure` tells which step
// failed.
bool WriteFileWithBackup(const std::string& target, const std::string& backup,
                         std::string_view bytes, std::string* error = nullptr,
                         SaveFailure* failure = nullptr, const FileNaming& naming = FileNaming());

} // namespace platform
