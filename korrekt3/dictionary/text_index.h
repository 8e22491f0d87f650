// A quicker way to the same answers as searching a word text for a key.
//
// A key is a word followed by its one comma. Where it occurs in a text, the
// occurrence runs from its first byte to the first comma after it, so a
// set of those runs, taken from every place an occurrence may begin,
// answers "does the key occur" without reading the text: the application
// dictionary's keys begin with a capital, the user dictionary's entries
// begin at the text's start or after a comma or a line break.
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_set>

namespace korrekt3 {

class TextIndex {
 public:
  // The longest run kept; longer keys are not answered here.
  static constexpr size_t kMaxRun = 27;

  enum class Starts { AtCapitals, AtEntries };

  // Indexes text (which must stay where it is) from scratch.
  void Build(std::string_view text, Starts starts);
  // The text has grown; what lies before from stays as it was indexed.
  void Extend(std::string_view text, size_t from);
  void Clear() { runs_.clear(); }

  // Whether the index can answer for this key: one comma, at its end,
  // and short enough; for AtCapitals also beginning with a capital.
  bool Answers(std::string_view key) const;
  bool Contains(std::string_view key) const { return runs_.count(key) > 0; }

 private:
  bool StartsAt(std::string_view text, size_t at) const;

  Starts starts_ = Starts::AtCapitals;
  std::unordered_set<std::string_view> runs_;
};

}  // namespace korrekt3
