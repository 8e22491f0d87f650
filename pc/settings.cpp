/*
 * Takes one snapshot of the process environment and folders, then turns single settings into
 * numbers. CountSetting looks a name up in that snapshot, has ParseCount judge the text, and on
 * refusal has SettingWarning word the complaint. Callers get nullopt both for unset and for
 * refused values; only the warnings tell them apart.
 */
#include "pc/settings.h"

#include <filesystem>

extern char** environ;

namespace pc {

Settings SettingsFromProcess(std::string data_folder) {
  Settings settings;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    // The first of a name given twice, as getenv finds it.
    settings.environment.emplace(text.substr(0, equals), text.substr(equals + 1));
  }
  // With an error_code a failed lookup yields an empty path instead of throwing.
  std::error_code ignored;
  settings.working_folder = std::filesystem::current_path(ignored).string();
  settings.data_folder = std::move(data_folder);
  return settings;
}

std::optional<uint64_t> ParseCount(std::string_view text, uint64_t least, uint64_t most) {
  // The largest uint64_t has 20 digits; leading zeros count too, so 21 zeros are refused.
  if (text.empty() || text.size() > 20) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t next = value * 10 + static_cast<uint64_t>(c - '0');
    // A wrapped product no longer divides back: 18446744073709551616 wraps to 0, and 0 / 10 is not
    // 1844674407370955161.
    if (next / 10 != value) return std::nullopt;  // overflow
    value = next;
  }
  if (value < least || value > most) return std::nullopt;
  return value;
}

std::string SettingWarning(std::string_view name, std::string_view value,
                           std::string_view complaint, std::string_view instead) {
  std::string line(name);
  line.append("='").append(value).append("' ").append(complaint);
  line.append("; using ").append(instead);
  return line;
}

std::optional<uint64_t> CountSetting(const Settings& settings, std::string_view name,
                                     uint64_t least, uint64_t most, std::string_view what,
                                     std::string_view instead, std::vector<std::string>* warnings) {
  const char* value = settings.Value(name);
  // A variable set to nothing passes here, then fails in ParseCount and is warned about.
  if (!value) return std::nullopt;
  std::optional<uint64_t> count = ParseCount(value, least, most);
  if (!count && warnings) {
    warnings->push_back(SettingWarning(name, value, std::string("is not ").append(what), instead));
  }
  return count;
}

}  // namespace pc
