// The dictionary files as the loader and the lookups meet them.
//
// Input: one flag byte, a 32-bit memory budget (0: plenty), then five
// sections of a 16-bit length and that many bytes, for dict.I, dict.D,
// dict.A, dict.s and dict.u (length 0xFFFF: the file is missing); what is
// left is a line of text whose words are looked up, added, remembered and
// judged. Flag bits: 1 adds each unknown word to the user dictionary,
// 2 remembers every other word as ignored or replaced, 4 writes the user
// dictionary back at the end.
//
// The files are in the in-memory file service, so an execution costs the
// engine and not the disk.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/run/line_reader.h"
#include "korrekt3/run/next_word.h"
#include "pc/files_fake.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;

  uint32_t Number(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
      uint32_t b = at < size ? data[at] : 0;
      ++at;
      v |= b << (8 * i);
    }
    return v;
  }
  // nullopt-like: missing is signalled through the flag.
  std::string_view Section(bool& missing) {
    uint32_t n = Number(2);
    missing = n == 0xFFFF;
    if (missing) return {};
    if (at > size) at = size;
    if (n > size - at) n = static_cast<uint32_t>(size - at);
    std::string_view s(reinterpret_cast<const char*>(data + at), n);
    at += n;
    return s;
  }
  std::string_view Rest() {
    if (at >= size) return {};
    return {reinterpret_cast<const char*>(data + at), size - at};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  pc::MemoryFiles disk;
  const uint32_t flags = in.Number(1);
  const uint32_t budget = in.Number(4);
  static const char* const kNames[] = {"dict.I", "dict.D", "dict.A", "dict.s", "dict.u"};
  for (const char* name : kNames) {
    bool missing = false;
    std::string_view bytes = in.Section(missing);
    if (!missing) disk.Put(name, std::string(bytes));
  }
  std::string_view text = in.Rest();
  if (text.size() > korrekt3::kLineCapacity) text = text.substr(0, korrekt3::kLineCapacity);
  std::string line(text);

  korrekt3::DictionaryEngine engine;
  engine.FileService = &disk;
  const int64_t largest = budget == 0 ? int64_t{640} * 1024 * 1024 : int64_t{budget};
  if (!korrekt3::LoadDictionaryFiles(engine, "dict", "dict.u", largest)) {
    if (engine.ErrorText.empty()) fuzz::Fail("a failed load left no message");
    if (engine.ErrorText.size() > 100) fuzz::Fail("message longer than 100 characters");
    korrekt3::ReleaseDictionaries(engine);
    return 0;
  }

  korrekt3::SuggestionList list;
  uint16_t scan = 0;
  uint16_t start = 0;
  char word[korrekt3::kWordBufferSize] = {};
  int n = 0;
  std::string previous;
  const auto length = static_cast<uint16_t>(line.size());
  while (korrekt3::NextWord(line.data(), length, scan, start, word) > 0) {
    const std::string lookup = korrekt3::MakeLookupWord(word);
    engine.ErrorText.clear();
    bool exact = korrekt3::LookupWord(engine, list, lookup, korrekt3::LookupMode::Exact);
    engine.ErrorText.clear();
    list = {};
    korrekt3::LookupWord(engine, list, lookup, korrekt3::LookupMode::Suggesting);
    if (list.count > 12) fuzz::Fail("more than twelve suggestions");
    for (int i = 0; i < list.count; ++i) {
      std::string fitted(korrekt3::SlotText(list, i));
      if (fitted.size() > 26) fuzz::Fail("a suggestion longer than 26 characters");
      korrekt3::FitReplacement(fitted, word);
      if (fitted.size() > 26 + 2) fuzz::Fail("a fitted suggestion too long");
    }
    engine.ErrorText.clear();
    if ((flags & 1) && !exact) korrekt3::AddToUserDictionary(engine, lookup);
    if ((flags & 2) && (n++ & 1)) {
      korrekt3::RememberDecision(
          engine, lookup,
          previous.empty() ? korrekt3::DecisionKind::Ignore : korrekt3::DecisionKind::Replace,
          previous);
    }
    std::string remembered;
    korrekt3::LookupDecision(engine, lookup, remembered);
    engine.ErrorText.clear();
    korrekt3::JudgeWord(engine, list, word);
    if (lookup.size() <= 26) previous = lookup;
  }
  if (flags & 4) korrekt3::WriteUserDictionary(engine);
  korrekt3::ReleaseDictionaries(engine);
  return 0;
}
