#include "pqs_out/target.h"

#include <utility>

#include "pc/files.h"
#include "pc/text_util.h"
#include "pqs_out/command_line.h"

namespace pqs {

namespace {

const char* SettingOf(const pc::Settings& settings, const std::string& port) {
  const std::string name = "PQS_" + port;
  const char* value = settings.Value(name);
  return value && *value ? value : nullptr;
}

std::string Setting(const pc::Settings& settings, const std::string& port,
                    const std::string& fallback) {
  const char* value = SettingOf(settings, port);
  return value ? std::string(value) : fallback;
}

}  // namespace

std::string DevicePath(const std::string& device_name, const pc::Settings& settings,
                       const std::string& devices) {
  const std::string name = pc::AsciiUpper(device_name);
  if (name == "PRN") return Setting(settings, "PRN", DevicePath("LPT1", settings, devices));
  if (name == "AUX") return Setting(settings, "AUX", DevicePath("COM1", settings, devices));
  if (name.size() == 4 && name[3] >= '1') {
    int n = name[3] - '1';
    if (name.compare(0, 3, "LPT") == 0 && n < 3)
      return Setting(settings, name, devices + "/lp" + std::to_string(n));
    if (name.compare(0, 3, "COM") == 0 && n < 4)
      return Setting(settings, name, devices + "/ttyS" + std::to_string(n));
  }
  return {};
}

std::vector<std::string> PortSettingWarnings(const pc::Settings& settings) {
  std::vector<std::string> lines;
  for (std::string_view port : kDeviceNames) {
    const std::string name = "PQS_" + std::string(port);
    const char* value = settings.Value(name);
    if (!value || *value) continue;
    std::string line = name + " is empty; using " + DevicePath(std::string(port), settings);
    // An empty setting is no setting: the parallel port may fall back.
    if (port == "LPT1" || (port == "PRN" && !SettingOf(settings, "LPT1"))) {
      line += ", or the default destination where it is missing";
    }
    lines.push_back(line);
  }
  return lines;
}

bool PosixTargetOpener::Create(const std::string& name, int guard_fd) {
  created_.Close();
  const pc::FileInfo target = files_.Info(name, true);
  if (target.kind != pc::FileInfo::Kind::Missing && pc::DescriptorId(guard_fd) == target.id) {
    return false;
  }
  // A FIFO a spooler reads, or a device named as a file, may be written;
  // a FIFO nobody reads refuses instead of hanging.
  created_ = files_.Create(name, pc::Make::Truncate, 0666, pc::Accept::Device);
  if (!created_.IsOpen()) return false;
  created_name_ = name;
  return true;
}

bool PosixTargetOpener::DefaultParallel(const std::string& name) const {
  const std::string upper = pc::AsciiUpper(name);
  if (SettingOf(settings_, "LPT1")) return false;
  return upper == "LPT1" || (upper == "PRN" && !SettingOf(settings_, "PRN"));
}

std::unique_ptr<Target> PosixTargetOpener::OpenQueue(const std::string& name,
                                                     const std::string& queue,
                                                     const std::string& job) {
  const std::string shown = queue.empty() ? "the default destination" : "cups:" + queue;
  if (!queues_) {
    reason_ = name + ": no print scheduler to send " + shown + " to";
    return nullptr;
  }
  std::string why;
  std::unique_ptr<Target> target = queues_->Open(queue, job, wait_, why);
  if (!target) reason_ = name + " (" + shown + "): " + why;
  return target;
}

std::unique_ptr<Target> PosixTargetOpener::OpenJob(const std::string& name, bool device,
                                                   const std::string& job) {
  reason_.clear();
  if (!device) {
    if (!created_.IsOpen() || created_name_ != name) return nullptr;
    std::unique_ptr<Target> target = pc::FileWriter(created_, wait_);
    created_.Close();
    return target;
  }
  const std::string path = DevicePath(name, settings_, devices_);
  if (path.empty()) return nullptr;
  if (path.starts_with(kQueuePrefix)) {
    return OpenQueue(name, path.substr(kQueuePrefix.size()), job);
  }
  // A machine without a parallel port prints through the scheduler, as
  // every other program on it does; without one either, there is nothing
  // to output to.
  if (DefaultParallel(name) && files_.Info(path, true).kind == pc::FileInfo::Kind::Missing) {
    if (!queues_) return nullptr;
    std::string why;
    const std::string queue = queues_->DefaultQueue(wait_, why);
    if (queue.empty()) {
      reason_ = name + ": no " + path + " and no default destination (" + why + ")";
      return nullptr;
    }
    return OpenQueue(name, queue, job);
  }
  // A port is never emptied; one set to a plain file (a spool file) is
  // written at its end, so no earlier job is overwritten or left half in it.
  std::string refused;
  std::unique_ptr<Target> port = pc::PortWriter(files_, path, wait_, &refused);
  if (!refused.empty()) reason_ = name + " (" + path + "): " + refused;
  return port;
}

}  // namespace pqs
