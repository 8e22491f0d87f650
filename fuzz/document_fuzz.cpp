// A whole run of the spell checker on a random document, answered by a
// random key script. Without replacing keys (Ignore, By-pass, Add, Exit,
// Move, the arrows, refused letters) the document must come out byte for
// byte as it went in. With them (a suggestion taken with Enter, a word
// typed) only words may change: the output with every run of letters,
// apostrophes and bytes above 127 (which may be letters in UTF-8) folded to
// one mark equals the input folded the same way. The backup must hold the
// input either way.
//
// The run goes through the in-memory file service, so an execution costs
// the check and not the disk.
//
// Input: one byte, then k key tokens, then the document. The byte's low two
// bits are k: a few decisions reach every path of the pass, more would only
// open more dialogs, each of which composes the whole screen anew (the
// Exit that follows the last key ends the dialogs). Its bit 2 gives the
// run a configuration file with the built-in settings, so that the
// context is drawn on the screen itself instead of in the title window.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "korrekt3/run/config.h"
#include "korrekt3/run/korrekt3.h"
#include "pc/files_fake.h"
#include "pc/headless/headless.h"

namespace {

// Runs of what may be word characters folded to one "w".
std::string Skeleton(std::string_view text) {
  std::string out;
  bool in_word = false;
  for (char c : text) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'' ||
                        static_cast<unsigned char>(c) >= 0x80;
    if (letter && !in_word) out.push_back('w');
    if (!letter) out.push_back(c);
    in_word = letter;
  }
  return out;
}

std::string KeyScript(std::string_view tokens, bool& replacing) {
  static const char* const kKeys[] = {"I",      "B",      "A",       "i", "b", "a",    "{Up}",
                                      "{Down}", "{Left}", "{Right}", "x", "7", "{F1}", "{Tab}"};
  constexpr size_t kCount = sizeof kKeys / sizeof kKeys[0];
  std::string script;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const auto t = static_cast<uint8_t>(tokens[i]);
    if (t == 0xFF) {
      script += "E";
    } else if (t >= 0xE0 && t < 0xF0) {
      // Type: a few letters that mean nothing to the dialog itself, so the
      // group is harmless wherever it lands, then Enter.
      static const char kLetters[] = "cdfghjklnopqrsuvwxyz";
      script += "T";
      for (int n = 0; n < (t & 0x07); ++n) script += kLetters[(t + 7 * n) % 20];
      script += "{Enter}";
      replacing = true;
    } else if (t >= 0xD0 && t < 0xE0) {
      script += "{Enter}";  // takes the highlighted suggestion
      replacing = true;
    } else if (t >= 0xF0) {
      // Move, a few steps, and Enter to give the dialog back.
      script += "M";
      for (int n = t & 0x0F; n > 0; --n) script += kKeys[6 + n % 4];
      script += "{Enter}";
    } else {
      script += kKeys[t % kCount];
    }
  }
  return script;
}

// The dictionary's files, made once on the disk and kept as bytes.
const std::vector<std::pair<std::string, std::string>>& Dictionary() {
  static const auto* files = [] {
    return new std::vector<std::pair<std::string, std::string>>(fuzz::DictionaryFiles(
        {"the", "and", "dog", "dogs", "cat", "stay", "star", "start", "letter", "word", "receive",
         "don't", "mary", "there", "their", "this", "that", "with"},
        "Boston,\r\nMary,", ",an,be,"));
  }();
  return *files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t k = data[0] & 0x03;
  const bool configured = (data[0] & 0x04) != 0;
  if (size < 1 + k) return 0;
  std::string_view tokens(reinterpret_cast<const char*>(data + 1), k);
  std::string_view document(reinterpret_cast<const char*>(data + 1 + k), size - 1 - k);

  pc::MemoryFiles disk;
  for (const auto& [name, bytes] : Dictionary()) disk.Put(name, bytes);
  disk.Put("doc.txt", std::string(document));
  // The built-in settings as the fourteen little-endian words of a record.
  static const std::string kRecord = [] {
    const korrekt3::ConfigurationRecord r;
    const uint16_t words[] = {r.TextTop,    r.TextLeft,        r.ContextLines, r.TextWidth,
                              r.reserved1,  r.reserved2,       r.DialogRow,    r.DialogColumn,
                              r.TextColour, r.HighlightColour, r.WindowColour, r.SuggestionColour,
                              r.BarColour,  r.BarHotColour};
    std::string bytes;
    for (uint16_t w : words) {
      bytes.push_back(static_cast<char>(w & 0xFF));
      bytes.push_back(static_cast<char>(w >> 8));
    }
    return bytes;
  }();
  if (configured) disk.Put("k3.cfg", kRecord);

  pc::HeadlessConsole console;
  console.SetFiles(&disk);
  bool replacing = false;
  if (!console.Type(KeyScript(tokens, replacing))) fuzz::Fail("key script refused");
  const std::vector<std::string> args = configured ? std::vector<std::string>{"doc.txt", "k3.cfg"}
                                                   : std::vector<std::string>{"doc.txt"};
  std::vector<std::string> notes;
  const int code = korrekt3::Korrekt3Main(console, pc::Settings{}, args, notes);
  // An Add of a word the user dictionary cannot hold (stray bytes, too
  // long) ends the run with 1 and names the word; nothing else may.
  bool only_unstored = !notes.empty();
  for (const std::string& note : notes) {
    only_unstored = only_unstored && note.starts_with("Not stored in the user dictionary");
  }
  if (code != 0 && !(code == 1 && only_unstored)) fuzz::Fail("the run stopped");

  const std::string out = disk.Text("doc.txt");
  if (!replacing && out != document) fuzz::Fail("document changed with no word replaced");
  if (replacing && Skeleton(out) != Skeleton(document)) fuzz::Fail("more than words changed");
  if (disk.Text("doc.BAK") != document) fuzz::Fail("backup differs from the input");
  if (disk.Has("doc.T$P")) fuzz::Fail("temporary file left behind");
  return 0;
}
