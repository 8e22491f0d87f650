#include "pc/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace pc {

namespace {

FileError ErrorOf(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR: return FileError::Missing;
    case EEXIST: return FileError::Exists;
    case ELOOP:
    case EISDIR:
    case ENXIO:
    case ENODEV: return FileError::NotRegular;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return FileError::NoSpace;
    case EIO: return FileError::Io;
    case EWOULDBLOCK:
    case EBUSY:  // a device in use
      return FileError::Busy;
    default: return FileError::Refused;
  }
}

FileInfo InfoOf(const struct stat& st) {
  FileInfo info;
  if (S_ISREG(st.st_mode)) {
    info.kind = FileInfo::Kind::Regular;
  } else if (S_ISDIR(st.st_mode)) {
    info.kind = FileInfo::Kind::Folder;
  } else if (S_ISLNK(st.st_mode)) {
    info.kind = FileInfo::Kind::Link;
  } else if (S_ISFIFO(st.st_mode)) {
    info.kind = FileInfo::Kind::Fifo;
  } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
    info.kind = FileInfo::Kind::Device;
  } else {
    info.kind = FileInfo::Kind::Other;
  }
  info.mode = st.st_mode & 07777;
  info.owner = st.st_uid;
  info.group = st.st_gid;
  info.size = st.st_size;
  info.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  info.links = static_cast<uint32_t>(st.st_nlink);
  info.id = FileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return info;
}

int OpenRetrying(const std::string& name, int flags, mode_t perms = 0) {
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_CLOEXEC, perms);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

class DiskHandle : public FileHandle {
 public:
  explicit DiskHandle(int fd) : fd_(fd) {}
  ~DiskHandle() override { Close(); }

  long Read(void* buffer, size_t count) override {
    auto* p = static_cast<char*>(buffer);
    return Transfer(count, [&](size_t done) { return ::read(fd_, p + done, count - done); });
  }
  long Write(const void* buffer, size_t count) override {
    const auto* p = static_cast<const char*>(buffer);
    long n = Transfer(count, [&](size_t done) { return ::write(fd_, p + done, count - done); });
    // A write that stopped short without an error is a full disk.
    if (n >= 0 && static_cast<size_t>(n) < count && last_error == FileError::None) {
      last_error = FileError::NoSpace;
    }
    return n;
  }
  bool Seek(int64_t offset) override {
    return fd_ >= 0 && offset >= 0 && ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == offset;
  }
  std::optional<int64_t> Size() override {
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0) return std::nullopt;
    return static_cast<int64_t>(st.st_size);
  }
  bool Truncate(int64_t length) override {
    int rc;
    do {
      rc = fd_ >= 0 && length >= 0 ? ::ftruncate(fd_, static_cast<off_t>(length)) : -1;
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
  }
  bool Sync() override { return fd_ >= 0 && ::fsync(fd_) == 0; }
  bool Close() override {
    if (fd_ < 0) return true;
    int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0;
  }
  bool TryLock() override {
    int rc;
    do {
      rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    // A file system without locks (some network mounts) must not make
    // every run look like a second one: it goes on unlocked, as before.
    return rc == 0 || errno != EWOULDBLOCK;
  }
  bool Adopt(uint32_t mode, uint32_t owner, uint32_t group) override {
    // Same owner where we may; a plain user keeps their own group when the
    // old file's is not theirs.
    if (fchown(fd_, owner, group) != 0 && fchown(fd_, static_cast<uid_t>(-1), group) != 0) {
      // Not permitted: the file stays ours.
    }
    return fchmod(fd_, static_cast<mode_t>(mode)) == 0;
  }
  FileId Id() override {
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0) return {};
    return FileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  }
  std::optional<FileInfo> Stat() override {
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0) return std::nullopt;
    return InfoOf(st);
  }
  int Fd() const override { return fd_; }

 private:
  // A DOS read or write moves the whole count in one call; the system may
  // stop short or be interrupted, so go on until the count is done, the
  // file ends, or it fails (then what was moved counts, if anything was).
  template <typename Step>
  long Transfer(size_t count, Step step) {
    last_error = FileError::None;
    if (fd_ < 0) return -1;
    size_t done = 0;
    while (done < count) {
      ssize_t n = step(done);
      if (n < 0) {
        if (errno == EINTR) continue;
        last_error = ErrorOf(errno);
        return done > 0 ? static_cast<long>(done) : -1;
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
  }

  int fd_;
};

// An open descriptor becomes a File only when it is what was asked for.
File Checked(int fd, Accept accept) {
  if (fd < 0) return File::Failed(ErrorOf(errno));
  struct stat st;
  if (fstat(fd, &st) != 0) {
    ::close(fd);
    return File::Failed(FileError::Io);
  }
  const bool regular = S_ISREG(st.st_mode);
  const bool device = S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode);
  if (!regular && !(accept == Accept::Device && device)) {
    ::close(fd);
    return File::Failed(FileError::NotRegular);
  }
  // Opened without waiting so that a FIFO nobody writes cannot hang the
  // program; a regular file reads and writes as usual from here on.
  if (regular) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  return File(std::make_unique<DiskHandle>(fd));
}

class RealDisk : public Files {
 public:
  std::string Resolve(const std::string& name) override {
    struct stat st;
    if (name.empty() || lstat(name.c_str(), &st) == 0) return name;
    size_t slash = name.rfind('/');
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base.empty()) return name;
    DIR* dir = opendir(FolderOf(name).c_str());
    if (!dir) return name;
    std::string found = name;
    while (dirent* entry = readdir(dir)) {
      if (strcasecmp(entry->d_name, base.c_str()) == 0) {
        found = slash == std::string::npos ? std::string(entry->d_name)
                                           : name.substr(0, slash + 1) + entry->d_name;
        break;
      }
    }
    closedir(dir);
    return found;
  }

  FileInfo Info(const std::string& name, bool follow) override {
    struct stat st;
    if ((follow ? stat(name.c_str(), &st) : lstat(name.c_str(), &st)) != 0) {
      FileInfo missing;
      missing.error = ErrorOf(errno);
      return missing;
    }
    return InfoOf(st);
  }

  std::string RealPath(const std::string& name) override {
    char* path = realpath(name.c_str(), nullptr);
    if (!path) return {};
    std::string out = path;
    free(path);
    return out;
  }

  File Open(const std::string& name, Access access, Accept accept) override {
    if (name.empty()) return File::Failed(FileError::Missing);
    int flags = (access == Access::Read ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_NOCTTY;
    // The very name, not a file a link planted there leads to.
    if (accept == Accept::Exact) return Checked(OpenRetrying(name, flags | O_NOFOLLOW), accept);
    return Checked(OpenRetrying(Resolve(name), flags), accept);
  }

  File Create(const std::string& name, Make how, uint32_t perms, Accept accept) override {
    if (name.empty()) return File::Failed(FileError::Missing);
    int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    if (how == Make::New) flags |= O_EXCL;
    if (how == Make::Append) flags |= O_APPEND;
    struct stat st;
    // A FIFO opened for reading as well would swallow the bytes itself
    // when no spooler reads it; write-only, it refuses instead.
    if (accept == Accept::Device && lstat(name.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
      flags = (flags & ~O_RDWR) | O_WRONLY;
    }
    int fd = OpenRetrying(name, flags, static_cast<mode_t>(perms));
    if (fd >= 0 && how == Make::Truncate && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      // Emptied only once it is known to be a plain file, not a device.
      while (ftruncate(fd, 0) != 0 && errno == EINTR) {
      }
    }
    return Checked(fd, accept);
  }

  bool Link(const std::string& from, const std::string& to) override {
    return ::link(from.c_str(), to.c_str()) == 0;
  }
  bool Rename(const std::string& from, const std::string& to) override {
    return std::rename(from.c_str(), to.c_str()) == 0;
  }
  bool Remove(const std::string& name) override { return ::unlink(name.c_str()) == 0; }

  bool SyncFolder(const std::string& name) override {
    int fd = OpenRetrying(FolderOf(name), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
  }

  void Pause(int milliseconds) override {
    timespec t{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
  }

  bool MakeFolder(const std::string& name, uint32_t perms) override {
    struct stat st;
    if (name.empty() || stat(name.c_str(), &st) == 0) return !name.empty() && S_ISDIR(st.st_mode);
    const std::string parent = FolderOf(name);
    if (parent != name && parent != "." && !MakeFolder(parent, perms)) return false;
    if (mkdir(name.c_str(), static_cast<mode_t>(perms)) != 0) return errno == EEXIST;
    // Exactly these bits, whatever the umask took away.
    return chmod(name.c_str(), static_cast<mode_t>(perms)) == 0;
  }

  std::string ReadLink(const std::string& name) override {
    std::string text(4096, '\0');
    const ssize_t n = readlink(name.c_str(), text.data(), text.size());
    if (n <= 0 || static_cast<size_t>(n) >= text.size()) return {};
    text.resize(static_cast<size_t>(n));
    return text;
  }

  uint32_t UserId() override { return geteuid(); }

  void RemoveAtBreak(const std::string& name, const FileId& id) override;
  void KeepAtBreak(const std::string& name) override;
};

// The names a signal handler removes: plain memory, each slot filled while
// it is not armed, so that a handler never sees half a name.
struct BreakFile {
  char path[PATH_MAX] = {};
  dev_t device = 0;
  ino_t node = 0;
  volatile sig_atomic_t armed = 0;
};
BreakFile g_break_files[4];

// Absolute, so that a change of the current folder cannot point it at
// another file.
std::string AbsoluteName(const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  char here[PATH_MAX];
  if (!getcwd(here, sizeof here)) return std::string();
  return std::string(here) + "/" + name;
}

void RealDisk::RemoveAtBreak(const std::string& name, const FileId& id) {
  const std::string path = AbsoluteName(name);
  if (path.empty() || path.size() >= PATH_MAX) return;
  KeepAtBreak(name);
  for (BreakFile& slot : g_break_files) {
    if (slot.armed) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.device = static_cast<dev_t>(id.device);
    slot.node = static_cast<ino_t>(id.node);
    slot.armed = 1;
    return;
  }
}

void RealDisk::KeepAtBreak(const std::string& name) {
  const std::string path = AbsoluteName(name);
  for (BreakFile& slot : g_break_files) {
    if (slot.armed && path == slot.path) slot.armed = 0;
  }
}

}  // namespace

void RemoveBreakFiles() {
  for (BreakFile& slot : g_break_files) {
    if (!slot.armed) continue;
    slot.armed = 0;
    struct stat st;
    // Only while the name is still the file this run made: another file
    // put there meanwhile is not ours to remove.
    if (lstat(slot.path, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == slot.device &&
        st.st_ino == slot.node) {
      ::unlink(slot.path);
    }
  }
}

Files& DiskFiles() {
  static RealDisk disk;
  return disk;
}

std::string FolderOf(const std::string& name) {
  size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

bool Files::MakeFolder(const std::string&, uint32_t) { return false; }
std::string Files::ReadLink(const std::string&) { return {}; }
uint32_t Files::UserId() { return 0; }

bool Files::Exists(const std::string& name) {
  return !name.empty() && Info(Resolve(name), true).kind == FileInfo::Kind::Regular;
}

bool Files::IsExecutable(const std::string& name) {
  FileInfo info = Info(name, true);
  return info.kind == FileInfo::Kind::Regular && (info.mode & 0111) != 0;
}

File OpenLocked(Files& files, const std::string& name, int wait_ms, bool create, bool* created) {
  if (created) *created = false;
  constexpr int kStep = 20;
  int waited = 0;
  for (int tries = 0; tries < 100; ++tries) {
    File file = files.Open(name, Access::Read);
    if (!file.IsOpen() && file.error() == FileError::Missing && create) {
      file = files.Create(name, Make::New);
      if (!file.IsOpen() && file.error() == FileError::Exists) continue;  // another run made it
      if (file.IsOpen() && created) *created = true;
    }
    if (!file.IsOpen()) return file;
    while (!file.TryLock()) {
      if (waited >= wait_ms) return File::Failed(FileError::Busy);
      files.Pause(kStep);
      waited += kStep;
    }
    // The run that held the lock may have put a new file in the name's
    // place meanwhile: then that one is the one to lock.
    FileInfo now = files.Info(name, false);
    if (now.kind == FileInfo::Kind::Regular && file.Id() == now.id) return file;
    if (created) *created = false;
  }
  return File::Failed(FileError::Busy);
}

}  // namespace pc
