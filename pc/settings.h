// The settings a program runs with: its environment, the folder it was
// started in and the installed data folder, read once in main and handed
// down from the program's entry. Nothing below the entry reads the process
// environment, so a test makes a record with what it needs instead of
// changing the process.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct Settings {
  std::map<std::string, std::string, std::less<>> environment;
  // The current folder at start, as an absolute path; empty when unknown.
  std::string working_folder;
  // Where `make install` put the suite's data; empty when there is none.
  std::string data_folder;

  // The variable's value, as getenv gives it: nullptr when it is not set.
  const char* Value(std::string_view name) const {
    auto it = environment.find(name);
    return it == environment.end() ? nullptr : it->second.c_str();
  }
  // Sets a variable, or with nullptr leaves it unset; for building a record.
  Settings& Set(std::string_view name, const char* value) {
    if (value) {
      environment.insert_or_assign(std::string(name), value);
    } else if (auto it = environment.find(name); it != environment.end()) {
      environment.erase(it);
    }
    return *this;
  }
};

// The process's environment and current folder now, and data_folder (the
// build's installed folder).
Settings SettingsFromProcess(std::string data_folder);

// Reading one setting (or an option's value), the same in every program.

// A count: decimal digits only (no sign, no blank), within least..most.
std::optional<uint64_t> ParseCount(std::string_view text, uint64_t least, uint64_t most);

// The one wording of a setting that is set but not taken:
// "NAME='VALUE' COMPLAINT; using INSTEAD".
std::string SettingWarning(std::string_view name, std::string_view value,
                           std::string_view complaint, std::string_view instead);

// The variable name as a count within least..most; what says what it must
// be ("a count of bytes" for a size). Unset: nullopt. Set but not such a
// count: nullopt, and the warning (using instead) added to warnings when
// they are given.
std::optional<uint64_t> CountSetting(const Settings& settings, std::string_view name,
                                     uint64_t least, uint64_t most, std::string_view what,
                                     std::string_view instead, std::vector<std::string>* warnings);

}  // namespace pc
