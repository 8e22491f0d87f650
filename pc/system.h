// Figures of the machine that the programs report or budget with.
//
// Settings (variables of the settings record), each optional:
//   PC_FREE_MEMORY  largest block of memory that could be allocated, bytes
//   PC_DRIVES       drive letters to folders, e.g. "C=/,D=/home"
//                   (default: C: is /, D: is $HOME when set)
//   PC_EMS          expanded memory "FREE,TOTAL,VERSION", e.g. "1048576,4194304,4.0"
//   PC_XMS          free extended memory in bytes
// A setting that is set but does not parse counts as unset (malformed
// entries of PC_DRIVES are left out); SystemSettingWarnings says so.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/settings.h"

namespace pc {

struct DriveFigures {
  uint64_t free_bytes = 0;
  uint64_t total_bytes = 0;
};

struct EmsFigures {
  uint64_t free_bytes = 0;
  uint64_t total_bytes = 0;
  uint8_t version_bcd = 0x40;  // 4.0
};

class System {
 public:
  virtual ~System() = default;
  virtual int64_t LargestFreeBlock() = 0;
  // The folder a drive letter stands for; empty when the letter is not mapped.
  virtual std::string DriveFolder(char letter) = 0;
  virtual std::optional<DriveFigures> DriveSpace(char letter) = 0;
  virtual std::optional<EmsFigures> Ems() = 0;
  virtual std::optional<uint64_t> XmsFreeBytes() = 0;
};

// One line for each setting above that is set but does not parse, naming
// it, its value and what is used instead.
std::vector<std::string> SystemSettingWarnings(const Settings& settings);
// The same for the one variable name alone (a program that reads no other).
std::vector<std::string> SystemSettingWarnings(const Settings& settings, std::string_view name);

// The real machine, read through the settings above and the system's own
// figures (memory the kernel reports as available, statvfs of each folder).
class HostSystem : public System {
 public:
  explicit HostSystem(const Settings& settings);  // reads the settings once
  int64_t LargestFreeBlock() override;
  std::string DriveFolder(char letter) override;
  std::optional<DriveFigures> DriveSpace(char letter) override;
  std::optional<EmsFigures> Ems() override;
  std::optional<uint64_t> XmsFreeBytes() override;

 private:
  std::optional<int64_t> free_memory_;
  std::map<char, std::string> drives_;
  std::optional<EmsFigures> ems_;
  std::optional<uint64_t> xms_;
};

}  // namespace pc
