// The file service: everything a program does with files goes through a
// Files object, so a test can hand in the in-memory one (files_fake.h)
// and make a full disk, a refused rename or a crash between two steps
// happen on purpose. Every operation reports failure by its result;
// nothing throws and nothing prints.
//
// The rules every back end keeps:
// - Opening to read may match a name ignoring case when the exact name is
//   missing (the DOS habit the programs keep), and opens only a regular
//   file unless the caller asks for a device (a FIFO, a terminal).
// - Making a file (new, truncated, appended) uses the exact name given and
//   never follows a link planted at that name.
// - Replacing a file is done by replace.h on top of these operations, the
//   same way for every caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pc {

enum class FileError : uint8_t {
  None,
  Missing,     // no such name
  NotRegular,  // a folder, FIFO, device or link where a file was wanted
  Exists,      // a new file was asked for and the name is taken
  Refused,     // permission, too many open files, read-only folder ...
  Busy,        // locked by another run
  NoSpace,     // the disk or the file size limit is full
  Io,          // the device reported an error
  Changed,     // another program wrote the file or put another in its place
};

struct FileId {
  uint64_t device = 0;
  uint64_t node = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

struct FileInfo {
  enum class Kind : uint8_t { Missing, Regular, Folder, Link, Fifo, Device, Other };
  Kind kind = Kind::Missing;
  uint32_t mode = 0;  // permission bits
  uint32_t owner = 0;
  uint32_t group = 0;
  int64_t size = 0;
  int64_t modified = 0;  // the bytes' last change, in nanoseconds since 1970
  uint32_t links = 0;    // names the file has (hard links)
  FileId id;
  FileError error = FileError::None;  // why the name could not be looked at
};

// What a back end gives for an open file.
class FileHandle {
 public:
  virtual ~FileHandle() = default;
  virtual long Read(void* buffer, size_t count) = 0;
  virtual long Write(const void* buffer, size_t count) = 0;
  virtual bool Seek(int64_t offset) = 0;
  virtual std::optional<int64_t> Size() = 0;
  // Cuts (or extends) the file to length bytes.
  virtual bool Truncate(int64_t length) = 0;
  virtual bool Sync() = 0;
  virtual bool Close() = 0;
  // An exclusive advisory lock, held until the file is closed; false at
  // once when another open file holds it (true where the file system has
  // no locks at all).
  virtual bool TryLock() = 0;
  // Permission bits exactly as given, and the owner where allowed.
  virtual bool Adopt(uint32_t mode, uint32_t owner, uint32_t group) = 0;
  virtual FileId Id() = 0;
  // What the open file is (kind, mode, owner, size, links), whatever its
  // name holds now; nullopt when it cannot be told.
  virtual std::optional<FileInfo> Stat() = 0;
  // The system's descriptor, for a device's own writes; -1 for the fake.
  virtual int Fd() const { return -1; }
  // The error of the last Read or Write that failed or stopped short.
  FileError last_error = FileError::None;
};

class File {
 public:
  File() = default;
  explicit File(std::unique_ptr<FileHandle> handle) : handle_(std::move(handle)) {}
  static File Failed(FileError error) {
    File f;
    f.error_ = error;
    return f;
  }

  bool IsOpen() const { return handle_ != nullptr; }
  // Why an open failed, or the last transfer's error.
  FileError error() const { return handle_ ? handle_->last_error : error_; }

  // Bytes transferred, or -1 on an error. Short counts are the caller's to
  // judge, as with DOS; a transfer goes on until the count is done.
  long Read(void* buffer, size_t count) { return handle_ ? handle_->Read(buffer, count) : -1; }
  long Write(const void* buffer, size_t count) {
    return handle_ ? handle_->Write(buffer, count) : -1;
  }
  bool Seek(int64_t offset) { return handle_ && handle_->Seek(offset); }
  std::optional<int64_t> Size() { return handle_ ? handle_->Size() : std::nullopt; }
  bool Truncate(int64_t length) { return handle_ && handle_->Truncate(length); }
  bool Sync() { return handle_ && handle_->Sync(); }
  bool TryLock() { return handle_ && handle_->TryLock(); }
  bool Adopt(uint32_t mode, uint32_t owner, uint32_t group) {
    return handle_ && handle_->Adopt(mode, owner, group);
  }
  std::optional<FileId> Id() {
    return handle_ ? std::optional<FileId>(handle_->Id()) : std::nullopt;
  }
  std::optional<FileInfo> Stat() { return handle_ ? handle_->Stat() : std::nullopt; }
  int Fd() const { return handle_ ? handle_->Fd() : -1; }
  // False when the close reported an error (data may not have reached the disk).
  bool Close() {
    if (!handle_) return true;
    bool ok = handle_->Close();
    handle_.reset();
    return ok;
  }

 private:
  std::unique_ptr<FileHandle> handle_;
  FileError error_ = FileError::None;
};

enum class Access : uint8_t { Read, ReadWrite };
// What an open may find at the name: a regular file only, or also a
// device or FIFO (a printer port, a spooler's pipe). Exact: a regular
// file under this very name, no link followed and no case ignored (the
// file a check looked at, where another user may swap the name).
enum class Accept : uint8_t { Regular, Device, Exact };
enum class Make : uint8_t {
  New,       // the name must be free
  Truncate,  // created, or an existing file emptied
  Append,    // created, or an existing file written at its end
};

class Files {
 public:
  virtual ~Files() = default;

  // The name as given when it exists (a link counts), else the one entry of
  // its folder that equals it ignoring case, else the name as given.
  virtual std::string Resolve(const std::string& name) = 0;
  // What the exact name is; a link is reported as a link unless follow.
  virtual FileInfo Info(const std::string& name, bool follow) = 0;
  // The name with every link followed, as an absolute path; empty when a
  // link leads nowhere.
  virtual std::string RealPath(const std::string& name) = 0;

  // Opens an existing file, its name resolved as above.
  virtual File Open(const std::string& name, Access access, Accept accept = Accept::Regular) = 0;
  // Makes a file under the exact name, opened for reading and writing; a
  // link at the name is refused, never followed. perms are the permission
  // bits of a new file (less the umask).
  virtual File Create(const std::string& name, Make how, uint32_t perms = 0666,
                      Accept accept = Accept::Regular) = 0;

  // A second name for the file (a hard link); false when to exists or the
  // folder's file system cannot.
  virtual bool Link(const std::string& from, const std::string& to) = 0;
  // Puts from in the place of to in one step (to may exist).
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
  // Removes the name (a link itself, not what it points to).
  virtual bool Remove(const std::string& name) = 0;
  // The name changes in the folder holding name reach the disk.
  virtual bool SyncFolder(const std::string& name) = 0;
  // Waits a little, between tries of a lock another run holds briefly.
  virtual void Pause(int milliseconds) = 0;

  // For a list kept in a folder of its own, and the kernel's rule for links
  // in shared folders. A folder made with its missing parents, each with
  // exactly perms; false when one could not be made.
  virtual bool MakeFolder(const std::string& name, uint32_t perms);
  // What a link holds (its target as written); empty when name is no link.
  virtual std::string ReadLink(const std::string& name);
  // The user the program runs as: the owner its new files get.
  virtual uint32_t UserId();
  // A file this run made and has not put in place yet (a temporary file):
  // when the run is ended by a signal (Ctrl-C), it is removed, as long as
  // the name still holds that file (id). KeepAtBreak forgets it again.
  virtual void RemoveAtBreak(const std::string& name, const FileId& id) = 0;
  virtual void KeepAtBreak(const std::string& name) = 0;

  // A regular file under name (resolved; a link to one counts).
  bool Exists(const std::string& name);
  // A regular file with an execute bit (exact name, links followed).
  bool IsExecutable(const std::string& name);
};

// The real disk. It keeps no state of its own but the names to remove at a
// break (a signal may end the process at any instant), so one serves
// everyone.
Files& DiskFiles();
// Removes the real disk's names given to RemoveAtBreak, each only while it
// still is the file made. Safe inside a signal handler.
void RemoveBreakFiles();

// The folder part of name ("." when it has none).
std::string FolderOf(const std::string& name);

// Opens name (exact) for reading and takes its lock, checking that the name
// still is the file locked. Busy when another run holds the lock for
// longer than wait_ms. With create, a missing file is made empty first,
// so that there is something to lock (created then says so).
File OpenLocked(Files& files, const std::string& name, int wait_ms, bool create,
                bool* created = nullptr);

}  // namespace pc
