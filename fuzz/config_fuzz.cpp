// The configuration record: decoded, judged, and used for a whole run
// whose context display and dialog it places. A record that is refused
// must leave the document alone; one that is taken must not disturb it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "korrekt3/run/config.h"
#include "korrekt3/run/korrekt3.h"
#include "pc/files_fake.h"
#include "pc/headless/headless.h"

namespace {

// Misspellings such as "thsi", "lettr" and "staart" are missing from the word list below, and the
// overlong line gives the highlight a position to clip.
constexpr std::string_view kDocument =
    "Dear Mary,\r\nthsi lettr is for the dogs and the cat;\r\n"
    "a very long line with wrods that go on and on and on past the edge of the "
    "context area and further still, to see where the highlight ends up\r\nstaart\r\n";

// The dictionary's files, made once on the disk and kept as bytes.
const std::vector<std::pair<std::string, std::string>>& Dictionary() {
  static const auto* files = [] {
    return new std::vector<std::pair<std::string, std::string>>(fuzz::DictionaryFiles(
        {"the",     "and",   "dogs", "cat",   "start",     "stay", "letter", "for",     "very",
         "long",    "line",  "with", "words", "that",      "past", "edge",   "context", "area",
         "further", "still", "see",  "where", "highlight", "ends", "dear"},
        "Boston,\r\nMary,", ",an,be,"));
  }();
  return *files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  korrekt3::ConfigurationRecord config;
  if (korrekt3::DecodeConfiguration(data, size, config) != (size >= korrekt3::kConfigurationSize)) {
    fuzz::Fail("a record of 28 bytes or more must decode, a shorter one must not");
  }
  if (korrekt3::ConfigurationFits(config, 80, 25)) {
    if (config.ContextLines < 1 || config.ContextLines > 25) fuzz::Fail("context lines taken");
    if (config.TextWidth < 1 || config.TextWidth > 241) fuzz::Fail("context width taken");
  }
  korrekt3::MakeDialogSettings(config);

  // The run goes through the in-memory file service: an execution costs
  // the run, not the disk.
  pc::MemoryFiles disk;
  for (const auto& [name, bytes] : Dictionary()) disk.Put(name, bytes);
  disk.Put("doc.txt", std::string(kDocument));
  disk.Put("k3.cfg", std::string(reinterpret_cast<const char*>(data), size));

  pc::HeadlessConsole console;
  console.SetFiles(&disk);
  // Three dialogs: one ignored, one moved and passed by, and the one on the
  // long line, whose context is shifted, ended by the Exit after the keys.
  console.Type("IM{Down}{Down}{Right}{Up}{Left}{Enter}B");
  korrekt3::Korrekt3Main(console, pc::Settings{}, {"doc.txt", "k3.cfg"});
  if (disk.Text("doc.txt") != kDocument) fuzz::Fail("document changed");
  return 0;
}
