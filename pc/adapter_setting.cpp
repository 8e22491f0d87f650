/*
 * Takes the adapter from the first rule that matches; a forced name that does not parse falls
 * through to the terminal's rules, and the warning runs the same choice without it to name the
 * adapter really used.
 */
#include "pc/adapter_setting.h"

namespace pc {

bool IsVtModel(std::string_view term) {
  // The length test comes first so that term[2] exists: "vt" alone fails there.
  return term.size() > 2 && term.substr(0, 2) == "vt" && term[2] >= '0' && term[2] <= '9';
}

Adapter ChooseAdapter(const char* pc_adapter, const char* no_color, const char* term) {
  Adapter forced;
  if (pc_adapter && ParseAdapter(pc_adapter, forced)) return forced;
  // Set but empty, NO_COLOR counts as unset.
  if (no_color && *no_color) return Adapter::MDA;
  std::string_view t = term ? term : "";
  auto ends_with = [&](std::string_view tail) {
    return t.size() >= tail.size() && t.substr(t.size() - tail.size()) == tail;
  };
  if (t.empty() || t == "dumb" || IsVtModel(t) || ends_with("-m") || ends_with("-mono"))
    return Adapter::MDA;
  return Adapter::VGA;
}

std::vector<std::string> TerminalSettingWarnings(const Settings& settings) {
  const char* forced = settings.Value("PC_ADAPTER");
  Adapter adapter;
  if (!forced || ParseAdapter(forced, adapter)) return {};
  adapter = ChooseAdapter(nullptr, settings.Value("NO_COLOR"), settings.Value("TERM"));
  return {SettingWarning("PC_ADAPTER", forced, "is not MDA, HERCULES, CGA, EGA, MCGA or VGA",
                         AdapterLabel(adapter))};
}

}  // namespace pc
