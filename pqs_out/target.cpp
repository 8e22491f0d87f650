#include "pqs_out/target.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <initializer_list>

#include "pc/files.h"

namespace pqs {

namespace {

constexpr int kErrorPauseMs = 55;  // one tick

std::string Upper(const std::string& text) {
  std::string upper;
  for (char c : text) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

std::string Setting(const std::string& port, const std::string& fallback) {
  const char* value = std::getenv(("PQS_" + port).c_str());
  return value && *value ? std::string(value) : fallback;
}

int OpenRetrying(const std::string& path, int flags, mode_t perms = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, perms);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

class PosixTarget : public Target {
 public:
  PosixTarget(int fd, int wait_ms) : fd_(fd), wait_ms_(wait_ms) {
    struct stat st;
    seekable_ = fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    // A port set to a plain file gets each job after the last one.
    if (seekable_ && (fcntl(fd_, F_GETFL) & O_APPEND)) committed_ = st.st_size;
  }
  ~PosixTarget() override { ::close(fd_); }

  size_t Write(const uint8_t* data, size_t count) override {
    if (!seekable_) return Send(data, count);
    // Start where the last whole write ended, and cut off what a refused
    // one left behind, so the file never holds a chunk's bytes twice.
    if (::lseek(fd_, committed_, SEEK_SET) != committed_) return 0;
    if (Send(data, count) == count) {
      committed_ += static_cast<off_t>(count);
      return count;
    }
    while (::ftruncate(fd_, committed_) != 0 && errno == EINTR) {
    }
    return 0;
  }

 private:
  // Writes as much as the target takes, waiting at most wait_ms for it to
  // take more whenever it is full.
  size_t Send(const uint8_t* data, size_t count) {
    size_t done = 0;
    while (done < count) {
      ssize_t n = ::write(fd_, data + done, count - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pollfd p{fd_, POLLOUT, 0};
        int ready;
        do {
          ready = ::poll(&p, 1, wait_ms_);
        } while (ready < 0 && errno == EINTR);
        if (ready > 0 && (p.revents & POLLOUT)) continue;
      } else {
        // A full disk or a device error answers at once; a breath here
        // keeps the retry loop at the prompt from spinning the processor.
        ::poll(nullptr, 0, std::min(wait_ms_, kErrorPauseMs));
      }
      break;  // an error, nothing taken, or no room in time: refused
    }
    return done;
  }

  int fd_;
  int wait_ms_;
  bool seekable_ = false;
  off_t committed_ = 0;
};

}  // namespace

std::string DevicePath(const std::string& device_name) {
  std::string name = Upper(device_name);
  if (name == "PRN") return Setting("PRN", DevicePath("LPT1"));
  if (name == "AUX") return Setting("AUX", DevicePath("COM1"));
  if (name.size() == 4 && name[3] >= '1') {
    int n = name[3] - '1';
    if (name.compare(0, 3, "LPT") == 0 && n < 3) return Setting(name, "/dev/lp" + std::to_string(n));
    if (name.compare(0, 3, "COM") == 0 && n < 4) return Setting(name, "/dev/ttyS" + std::to_string(n));
  }
  return {};
}

std::vector<std::string> PortSettingWarnings() {
  std::vector<std::string> lines;
  for (const char* port : {"LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4", "PRN", "AUX"}) {
    const std::string name = std::string("PQS_") + port;
    const char* value = std::getenv(name.c_str());
    if (value && !*value) lines.push_back(name + " is empty; using " + DevicePath(port));
  }
  return lines;
}

bool PosixTargetOpener::Create(const std::string& name, int guard_fd) {
  std::string path = pc::ResolveName(name);
  struct stat target, print_file;
  if (guard_fd >= 0 && ::stat(path.c_str(), &target) == 0 && ::fstat(guard_fd, &print_file) == 0 &&
      target.st_dev == print_file.st_dev && target.st_ino == print_file.st_ino) {
    return false;
  }
  // Non-blocking, so that a FIFO nobody reads refuses instead of hanging.
  int fd = OpenRetrying(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) return false;
  return ::close(fd) == 0;
}

std::unique_ptr<Target> PosixTargetOpener::Open(const std::string& name, bool device) {
  std::string path = device ? DevicePath(name) : pc::ResolveName(name);
  if (path.empty()) return nullptr;
  int flags = O_RDWR;
  struct stat st;
  // A FIFO opened for reading as well would swallow the bytes itself when
  // no spooler reads it; write-only, it refuses to open instead.
  if (::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) flags = O_WRONLY;
  // A port is never emptied; one set to a plain file (a spool file) is
  // written at its end, so no earlier job is overwritten or left half in it.
  if (device && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) flags = O_WRONLY | O_APPEND;
  int fd = OpenRetrying(path, flags | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixTarget>(fd, wait_ms_);
}

}  // namespace pqs
