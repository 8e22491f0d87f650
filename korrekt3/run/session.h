// Everything one run of the spell checker owns, in one record a test can
// make fresh: the composition root, known to run/ only. The modules below
// are handed the members they need.
#pragma once

#include <cstdint>
#include <string>

#include "korrekt3/dialog/dialog.h"
#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/suggestions.h"
#include "korrekt3/run/checking.h"
#include "korrekt3/run/config.h"
#include "korrekt3/run/document.h"
#include "korrekt3/window/window.h"
#include "pc/console.h"
#include "pc/settings.h"

namespace korrekt3 {

struct Session {
  explicit Session(pc::Console& c) : console(c), windows(c.screen()), dos(c.keyboard()) {}

  pc::Console& console;
  WindowService windows;
  pc::DosInput dos;       // DOS character input, for the error window and the dialog
  pc::Settings Settings;  // the run's environment and folders, from its entry

  // Start-up and configuration.
  std::string InputName;
  std::string config_name;
  bool ConfigFileGiven = false;
  ConfigurationRecord Config;
  WindowHandle TitleWindow = kNoWindow;
  WindowHandle CheckingWindow = kNoWindow;

  // The dictionary engine and the dialog's settings.
  DialogSettings Dialog;
  DictionaryEngine Dictionary;
  SuggestionList Suggestions;

  // The document pass.
  PassState Pass;
  uint16_t CurrentLineRow = 0;
};

}  // namespace korrekt3
