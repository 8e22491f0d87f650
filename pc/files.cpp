#include "pc/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace pc {

std::string ResolveName(const std::string& name) {
  struct stat st;
  if (name.empty() || lstat(name.c_str(), &st) == 0) return name;
  size_t slash = name.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : name.substr(0, slash));
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (base.empty()) return name;
  DIR* dir = opendir(folder.c_str());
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

bool FileExists(const std::string& name) {
  struct stat st;
  return !name.empty() && stat(ResolveName(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RenameFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool DeleteFile(const std::string& name) { return unlink(name.c_str()) == 0; }

File::~File() { Close(); }

File::File(File&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool File::Open(const std::string& name, Access access) {
  Close();
  int flags = access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
  do {
    fd_ = ::open(ResolveName(name).c_str(), flags | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  return fd_ >= 0;
}

bool File::Create(const std::string& name, mode_t perms) {
  Close();
  do {
    fd_ = ::open(ResolveName(name).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, perms);
  } while (fd_ < 0 && errno == EINTR);
  return fd_ >= 0;
}

bool File::CreateNew(const std::string& name, mode_t perms) {
  Close();
  do {
    fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, perms);
  } while (fd_ < 0 && errno == EINTR);
  return fd_ >= 0;
}

namespace {

// A DOS read or write moves the whole count in one call; the system may
// stop short or be interrupted, so go on until the count is done, the file
// ends, or it fails (then what was moved counts, if anything was).
template <typename Transfer>
long TransferAll(size_t count, Transfer transfer) {
  size_t done = 0;
  while (done < count) {
    ssize_t n = transfer(done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return done > 0 ? static_cast<long>(done) : -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<long>(done);
}

}  // namespace

long File::Read(void* buffer, size_t count) {
  if (fd_ < 0) return -1;
  auto* p = static_cast<char*>(buffer);
  return TransferAll(count, [&](size_t done) { return ::read(fd_, p + done, count - done); });
}

long File::Write(const void* buffer, size_t count) {
  if (fd_ < 0) return -1;
  const auto* p = static_cast<const char*>(buffer);
  return TransferAll(count, [&](size_t done) { return ::write(fd_, p + done, count - done); });
}

bool File::Seek(int64_t offset) {
  return fd_ >= 0 && offset >= 0 && ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == offset;
}

std::optional<int64_t> File::Size() {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return std::nullopt;
  return static_cast<int64_t>(st.st_size);
}

bool File::Sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

bool File::Close() {
  if (fd_ < 0) return true;
  int rc = ::close(fd_);
  fd_ = -1;
  return rc == 0;
}

}  // namespace pc
