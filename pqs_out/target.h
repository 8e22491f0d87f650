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
// "cups:QUEUE" names a queue of the print scheduler ("cups:" alone: its
// default destination), and LPT1 and PRN without a setting go to the
// scheduler's default destination where the machine has no /dev/lp0.
// CUPS_SERVER names the scheduler, as for the system's own print commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc/device_writer.h"
#include "pc/files.h"
#include "pc/print_queues.h"
#include "pc/settings.h"

namespace pqs {

// What a setting starts with to name a print queue.
inline constexpr std::string_view kQueuePrefix = "cups:";

// The device file for a port name (any case, without its ":"); empty when
// the name is no port. devices is the folder of the default device files.
std::string DevicePath(const std::string& device_name, const pc::Settings& settings,
                       const std::string& devices = "/dev");

// One line for each port setting that is set but empty, naming it and the
// device file used instead.
std::vector<std::string> PortSettingWarnings(const pc::Settings& settings);

// Sends count bytes and returns how many the target took (device_writer.h).
using Target = pc::DeviceWriter;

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
  // started, a busy or off-line printer, a print queue that does not take
  // jobs now) is a printer that does not accept characters yet: its writes
  // are refused until it opens.
  virtual std::unique_ptr<Target> Open(const std::string& name, bool device) = 0;
  // The same for a print job named job (the print file's name), the name a
  // print queue shows.
  virtual std::unique_ptr<Target> OpenJob(const std::string& name, bool device,
                                          const std::string& job) {
    (void)job;
    return Open(name, device);
  }
  // Why the last open failed, when the system said more than the label
  // can (a print scheduler's answer); empty otherwise.
  virtual std::string Reason() const { return {}; }
};

// The real thing. Writes never block: a target that does not take a byte
// within wait_ms has refused it, so an off-line printer brings up the
// prompt instead of hanging the program. A file target is the very file
// Create made (not the name opened again); a port's setting may name its
// device through a link. While a write waits it asks keep_waiting about
// once a tick; false (a key was typed) ends the wait as a refusal, so the
// user's answer is read at once. queues are the print scheduler's (none:
// a port set to a queue cannot be output to).
class PosixTargetOpener : public TargetOpener {
 public:
  // settings name the ports' devices; they and queues must outlive the opener.
  PosixTargetOpener(const pc::Settings& settings, int wait_ms, pc::Files& files,
                    std::function<bool()> keep_waiting = {}, pc::PrintQueues* queues = nullptr)
      : settings_(settings),
        wait_{wait_ms, std::move(keep_waiting)},
        files_(files),
        queues_(queues) {}
  // The folder the ports' default device files are looked for in (/dev).
  void SetDeviceFolder(std::string folder) { devices_ = std::move(folder); }

  bool Create(const std::string& name, int guard_fd) override;
  std::unique_ptr<Target> Open(const std::string& name, bool device) override {
    return OpenJob(name, device, name);
  }
  std::unique_ptr<Target> OpenJob(const std::string& name, bool device,
                                  const std::string& job) override;
  std::string Reason() const override { return reason_; }

 private:
  // LPT1, or PRN, standing for the default parallel port: no setting names
  // its device.
  bool DefaultParallel(const std::string& name) const;
  std::unique_ptr<Target> OpenQueue(const std::string& name, const std::string& queue,
                                    const std::string& job);

  const pc::Settings& settings_;
  pc::DeviceWait wait_;
  pc::Files& files_;
  pc::PrintQueues* queues_;
  std::string devices_ = "/dev";
  std::string created_name_;
  pc::File created_;
  std::string reason_;
};

}  // namespace pqs
