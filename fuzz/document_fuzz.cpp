// A whole run of the spell checker on a random document, answered by a
// random key script. Without replacing keys (Ignore, By-pass, Add, Exit,
// Move, the arrows, refused letters) the document must come out byte for
// byte as it went in. With them (a suggestion taken with Enter, a word
// typed) only words may change: the output with every run of letters,
// apostrophes and bytes above 127 (which may be letters in UTF-8) folded to
// one mark equals the input folded the same way. The backup must hold the
// input either way.
//
// Input: one byte k, then k key tokens, then the document.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "korrekt3/run/korrekt3.h"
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

void WriteDictionaryOnce() {
  static bool done = false;
  if (done) return;
  fuzz::WriteDictionary(
      "dict",
      {"the", "and", "dog", "dogs", "cat", "stay", "star", "start", "letter", "word", "receive",
       "don't", "mary", "there", "their", "this", "that", "with"},
      "Boston,\r\nMary,", ",an,be,");
  done = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchFolder();
  WriteDictionaryOnce();
  if (size == 0) return 0;
  const size_t k = data[0];
  if (size < 1 + k) return 0;
  std::string_view tokens(reinterpret_cast<const char*>(data + 1), k);
  std::string_view document(reinterpret_cast<const char*>(data + 1 + k), size - 1 - k);

  for (const char* name : {"doc.txt", "doc.BAK", "doc.T$P", "dict.u"}) fuzz::Remove(name);
  fuzz::WriteFile("doc.txt", document);

  pc::HeadlessConsole console;
  console.SetFiles(&pc::DiskFiles());  // the files written above
  bool replacing = false;
  if (!console.Type(KeyScript(tokens, replacing))) fuzz::Fail("key script refused");
  korrekt3::Korrekt3Main(console, pc::Settings{}, {"doc.txt"});

  const std::string out = fuzz::ReadFile("doc.txt");
  if (!replacing && out != document) fuzz::Fail("document changed with no word replaced");
  if (replacing && Skeleton(out) != Skeleton(document)) fuzz::Fail("more than words changed");
  if (fuzz::ReadFile("doc.BAK") != document) fuzz::Fail("backup differs from the input");
  if (fuzz::Exists("doc.T$P")) fuzz::Fail("temporary file left behind");
  return 0;
}
