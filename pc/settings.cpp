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
  std::error_code ignored;
  settings.working_folder = std::filesystem::current_path(ignored).string();
  settings.data_folder = std::move(data_folder);
  return settings;
}

}  // namespace pc
