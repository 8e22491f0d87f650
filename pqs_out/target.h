// Where the print file goes: a printer or serial port, or a file.
//
// Settings (variables of the settings record), each optional, naming the device file
// that a port name stands for:
//   PQS_LPT1, PQS_LPT2, PQS_LPT3   default /dev/lp0, /dev/lp1, /dev/lp2
//   PQS_COM1 .. PQS_COM4           default /dev/ttyS0 .. /dev/ttyS3
//   PQS_PRN                        default: whatever LPT1 stands for
//   PQS_AUX                        default: whatever COM1 stands for
// A setting may name any file a write can go to, e.g. a USB printer's
// device or a FIFO that a print spooler reads. An empty one counts as unset.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pc/files.h"
#include "pc/settings.h"

namespace pqs {

// The device file for a port name (any case, without its ":"); empty when
// the name is no port.
std::string DevicePath(const std::string& device_name, const pc::Settings& settings);

// One line for each port setting that is set but empty, naming it and the
// device file used instead.
std::vector<std::string> PortSettingWarnings(const pc::Settings& settings);

class Target {
 public:
  virtual ~Target() = default;
  // Sends count bytes and returns how many the target took for good. Fewer
  // than count is a refused write; the caller sends the rest again.
  // A seekable file takes all or nothing: what it took of a refused write is
  // cut off again, so a retry never leaves bytes twice in it.
  virtual size_t Write(const uint8_t* data, size_t count) = 0;
};

class TargetOpener {
 public:
  virtual ~TargetOpener() = default;
  // File targets only: creates the file or empties it, under its name in
  // the case in which it came and never through a link planted there.
  // guard_fd is the open print file; a target that is the print file itself
  // is refused, since emptying it would lose what was to be printed.
  virtual bool Create(const std::string& name, int guard_fd) = 0;
  // Opens the target for the copy; nullptr when it cannot be opened. A port
  // whose device is there but not ready (a FIFO whose spooler has not
  // started, a busy or off-line printer) is a printer that does not accept
  // characters yet: its writes are refused until it opens.
  virtual std::unique_ptr<Target> Open(const std::string& name, bool device) = 0;
};

// The real thing. Writes never block: a target that does not take a byte
// within wait_ms has refused it, so an off-line printer brings up the
// prompt instead of hanging the program. A file target is the very file
// Create made (not the name opened again); a port's setting may name its
// device through a link. While a write waits it asks keep_waiting about
// once a tick; false (a key was typed) ends the wait as a refusal, so the
// user's answer is read at once.
class PosixTargetOpener : public TargetOpener {
 public:
  // settings name the ports' devices; they must outlive the opener.
  PosixTargetOpener(const pc::Settings& settings, int wait_ms, pc::Files& files,
                    std::function<bool()> keep_waiting = {})
      : settings_(settings),
        wait_ms_(wait_ms),
        files_(files),
        keep_waiting_(std::move(keep_waiting)) {}
  bool Create(const std::string& name, int guard_fd) override;
  std::unique_ptr<Target> Open(const std::string& name, bool device) override;

 private:
  const pc::Settings& settings_;
  int wait_ms_;
  pc::Files& files_;
  std::function<bool()> keep_waiting_;
  std::string created_name_;
  pc::File created_;
};

}  // namespace pqs
