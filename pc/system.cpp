// The host's figures. Sources, in order:
//   largest free block: PC_FREE_MEMORY, else "MemAvailable" of /proc/meminfo
//     (the kernel's estimate of what can be allocated without swapping),
//     else 64 MiB;
//   drives: PC_DRIVES ("C=/,D=/home/me", the whole mapping when set), else
//     C: is / and D: is $HOME when HOME is set; space by statvfs, what an
//     unprivileged user may fill;
//   expanded memory: PC_EMS "FREE,TOTAL,VERSION", none when unset;
//   extended memory: PC_XMS bytes, none when unset.
// A setting that does not parse counts as unset; SystemSettingWarnings
// names each such setting.
#include "pc/system.h"

#include <sys/statvfs.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/text_util.h"

namespace pc {

namespace {

constexpr int64_t kFallbackFreeMemory = 64LL * 1024 * 1024;

// "4.0" as 40h; "3.2" as 32h.
std::optional<uint8_t> ParseVersion(std::string_view text) {
  if (text.size() != 3 || text[1] != '.' || !isdigit(static_cast<unsigned char>(text[0])) ||
      !isdigit(static_cast<unsigned char>(text[2])))
    return std::nullopt;
  return static_cast<uint8_t>((text[0] - '0') << 4 | (text[2] - '0'));
}

std::optional<EmsFigures> ParseEms(std::string_view text) {
  size_t a = text.find(',');
  if (a == std::string_view::npos) return std::nullopt;
  size_t b = text.find(',', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  std::optional<uint64_t> free_bytes = ParseCount(text.substr(0, a), 0, UINT64_MAX);
  std::optional<uint64_t> total = ParseCount(text.substr(a + 1, b - a - 1), 0, UINT64_MAX);
  std::optional<uint8_t> version = ParseVersion(text.substr(b + 1));
  if (!free_bytes || !total || !version) return std::nullopt;
  return EmsFigures{*free_bytes, *total, *version};
}

// "C=/,D=/home/me": a letter (a ":" after it allowed), "=", a folder.
// Broken entries are skipped and collected in broken; empty ones (",,", a
// final ",") are no entries at all.
std::map<char, std::string> ParseDrives(std::string_view text, std::vector<std::string>& broken) {
  std::map<char, std::string> drives;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view entry = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (entry.empty()) continue;
    size_t eq = entry.find('=');
    std::string_view letter = entry.substr(0, eq == std::string_view::npos ? 0 : eq);
    if (letter.size() == 2 && letter[1] == ':') letter = letter.substr(0, 1);
    if (eq == std::string_view::npos || eq + 1 >= entry.size() || letter.size() != 1 ||
        !isalpha(static_cast<unsigned char>(letter[0]))) {
      broken.emplace_back(entry);
      continue;
    }
    drives[AsciiUpper(letter[0])] = std::string(entry.substr(eq + 1));
  }
  return drives;
}

std::string DriveList(const std::map<char, std::string>& drives) {
  if (drives.empty()) return "no drives";
  std::string text;
  for (const auto& [letter, folder] : drives) {
    if (!text.empty()) text += ',';
    text += std::string(1, letter) + "=" + folder;
  }
  return text;
}

std::optional<int64_t> MemAvailable() {
  FILE* f = fopen("/proc/meminfo", "r");
  if (!f) return std::nullopt;
  char line[256];
  std::optional<int64_t> result;
  while (fgets(line, sizeof line, f)) {
    unsigned long long kib = 0;
    if (sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
      result = static_cast<int64_t>(kib) * 1024;
      break;
    }
  }
  fclose(f);
  return result;
}

// Reads the settings into the figures; each one that is set but does not
// parse leaves a line in warnings (when given) that names it and what is
// used instead.
void ReadSettings(const Settings& settings, std::optional<int64_t>& free_memory,
                  std::map<char, std::string>& drives, std::optional<EmsFigures>& ems,
                  std::optional<uint64_t>& xms, std::vector<std::string>* warnings) {
  if (std::optional<uint64_t> count =
          CountSetting(settings, "PC_FREE_MEMORY", 0, INT64_MAX, "a count of bytes",
                       "the memory the system reports", warnings)) {
    free_memory = static_cast<int64_t>(*count);
  }
  if (const char* d = settings.Value("PC_DRIVES")) {
    std::vector<std::string> broken;
    drives = ParseDrives(d, broken);
    if (!broken.empty() && warnings) {
      std::string entries;
      for (const std::string& b : broken) entries += (entries.empty() ? "'" : ", '") + b + "'";
      warnings->push_back(SettingWarning("PC_DRIVES", d,
                                         "has entries that are not LETTER=FOLDER (" + entries + ")",
                                         DriveList(drives)));
    }
  } else {
    drives['C'] = "/";
    if (const char* home = settings.Value("HOME"); home && *home) drives['D'] = home;
  }
  if (const char* e = settings.Value("PC_EMS")) {
    ems = ParseEms(e);
    if (!ems && warnings) {
      warnings->push_back(SettingWarning("PC_EMS", e,
                                         "is not FREE,TOTAL,VERSION (e.g. 1048576,4194304,4.0)",
                                         "no expanded memory"));
    }
  }
  xms = CountSetting(settings, "PC_XMS", 0, UINT64_MAX, "a count of bytes", "no extended memory",
                     warnings);
}

}  // namespace

std::vector<std::string> SystemSettingWarnings(const Settings& settings) {
  std::optional<int64_t> free_memory;
  std::map<char, std::string> drives;
  std::optional<EmsFigures> ems;
  std::optional<uint64_t> xms;
  std::vector<std::string> warnings;
  ReadSettings(settings, free_memory, drives, ems, xms, &warnings);
  return warnings;
}

std::vector<std::string> SystemSettingWarnings(const Settings& settings, std::string_view name) {
  // Only that variable, read alone: its warning is the only one there is.
  Settings alone;
  alone.Set(name, settings.Value(name));
  return SystemSettingWarnings(alone);
}

HostSystem::HostSystem(const Settings& settings) {
  ReadSettings(settings, free_memory_, drives_, ems_, xms_, nullptr);
}

int64_t HostSystem::LargestFreeBlock() {
  if (free_memory_) return *free_memory_;
  return MemAvailable().value_or(kFallbackFreeMemory);
}

std::string HostSystem::DriveFolder(char letter) {
  auto it = drives_.find(AsciiUpper(letter));
  return it == drives_.end() ? std::string() : it->second;
}

std::optional<DriveFigures> HostSystem::DriveSpace(char letter) {
  std::string folder = DriveFolder(letter);
  if (folder.empty()) return std::nullopt;
  struct statvfs vfs {};
  if (statvfs(folder.c_str(), &vfs) != 0) return std::nullopt;
  uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  return DriveFigures{static_cast<uint64_t>(vfs.f_bavail) * unit,
                      static_cast<uint64_t>(vfs.f_blocks) * unit};
}

std::optional<EmsFigures> HostSystem::Ems() { return ems_; }
std::optional<uint64_t> HostSystem::XmsFreeBytes() { return xms_; }

}  // namespace pc
