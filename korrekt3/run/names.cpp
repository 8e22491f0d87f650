#include "korrekt3/run/names.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace korrekt3 {

namespace {

// Index of the extension's dot, or npos.
size_t ExtensionDot(const std::string& name) {
  size_t slash = name.rfind('/');
  size_t base = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot <= base) return std::string::npos;
  return dot;
}

}  // namespace

std::string ChangeExtension(const std::string& name, std::string_view extension) {
  size_t dot = ExtensionDot(name);
  std::string out = dot == std::string::npos ? name : name.substr(0, dot);
  out += extension;
  return out;
}

bool HasPassExtension(const std::string& name) {
  size_t dot = ExtensionDot(name);
  if (dot == std::string::npos) return false;
  const char* ext = name.c_str() + dot;
  return strcasecmp(ext, ".BAK") == 0 || strcasecmp(ext, ".T$P") == 0;
}

std::string WorkingName(const std::string& name) {
  std::string resolved = pc::ResolveName(name);
  struct stat st;
  if (lstat(resolved.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return resolved;
  char* target = realpath(resolved.c_str(), nullptr);
  if (!target) return std::string();
  std::string out = target;
  free(target);
  return out;
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) close(fd_);
}

bool TemporaryFile::Create(const std::string& name, const pc::File& input) {
  // Without this a write past the file size limit would end the process
  // with the temporary file half written and no word said.
  signal(SIGXFSZ, SIG_IGN);

  struct stat in;
  if (fstat(input.Fd(), &in) != 0) return false;
  const mode_t perms = in.st_mode & 0777;

  if (unlink(name.c_str()) != 0 && errno != ENOENT) return false;
  // Created with at most the input's bits (the umask may take more away),
  // so the contents are never more readable than the input's.
  do {
    fd_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, perms);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) return false;
  // Same owner and bits as the input where we may; a plain user keeps
  // their own group when the input's is not theirs.
  if (fchown(fd_, in.st_uid, in.st_gid) != 0 &&
      fchown(fd_, static_cast<uid_t>(-1), in.st_gid) != 0) {
    // Not permitted: the file stays ours, with the input's bits.
  }
  if (fchmod(fd_, perms) != 0) {
    close(fd_);
    fd_ = -1;
    unlink(name.c_str());
    return false;
  }
  failed_ = false;
  used_ = 0;
  return true;
}

bool TemporaryFile::Flush() {
  size_t done = 0;
  while (done < used_) {
    ssize_t n = write(fd_, buffer_.data() + done, used_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  used_ = 0;
  return true;
}

bool TemporaryFile::Write(const char* data, size_t count) {
  if (fd_ < 0 || failed_) return false;
  while (count > 0) {
    if (used_ == buffer_.size() && !Flush()) return false;
    size_t take = buffer_.size() - used_;
    if (take > count) take = count;
    std::memcpy(buffer_.data() + used_, data, take);
    used_ += take;
    data += take;
    count -= take;
  }
  return true;
}

bool TemporaryFile::Finish() {
  if (fd_ < 0) return false;
  bool ok = !failed_ && Flush() && fsync(fd_) == 0;
  if (close(fd_) != 0) ok = false;
  fd_ = -1;
  return ok;
}

void SyncFolderOf(const std::string& name) {
  size_t slash = name.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : name.substr(0, slash));
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)fsync(fd);
  close(fd);
}

}  // namespace korrekt3
