// The settings a program runs with: its environment, the folder it was
// started in and the installed data folder, read once in main and handed
// down from the program's entry. Nothing below the entry reads the process
// environment, so a test makes a record with what it needs instead of
// changing the process.
#pragma once

#include <map>
#include <string>
#include <string_view>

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

}  // namespace pc
