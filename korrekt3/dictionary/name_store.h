// The names file of a dictionary set: capitalised words of any number,
// kept with their capitals (McConnell, DeLauro, USAID), beside the
// application text, which holds only words with one capital and at most
// 32000 bytes of them.
//
// base.N, optional. A text file in UTF-8 (ASCII in practice):
//   line 1    "korrekt3 names 1"
//   then      one name a line: 2 to 26 characters of A-Z, a-z and the
//             apostrophe, the first a capital A-Z; optionally a blank and
//             the word's frequency class, 0 (the commonest) to 15
//   line ends LF, a CR before it is dropped; empty lines are skipped
// At most kNamesFileLimit bytes (about 800,000 names). A name whose lower
// case equals an earlier one's is the same name: the first counts. A
// missing file means no names beyond the application text; a file that
// breaks these rules fails the load with a message naming its line.
//
// A name is found in any case, as the application text's are (the lookup
// word is lower case): DeLauro, Delauro and delauro all pass. Only a name
// of two capitals (ND, TV) is found only when the document writes it in
// capitals, so that the slip "nd" for "and" is still flagged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korrekt3 {

inline constexpr size_t kNamesFileLimit = 16'000'000;
inline constexpr size_t kLongestName = 26;
inline constexpr uint8_t kRarestClass = 15;

class NameStore {
 public:
  struct Name {
    std::string_view text;  // as stored, with its capitals
    uint8_t frequency_class = kRarestClass;
  };

  // Takes the file's text; false with the message in error (naming the
  // line) when it breaks the format.
  bool Parse(std::string file_text, std::string& error);
  void Clear();

  // The name whose lower case is the lookup word, or nullptr. A name of
  // two capitals is not found here (see FindCapitals).
  const Name* Find(std::string_view lookup_word) const;
  // A name of two capitals whose lower case is the lookup word.
  bool FindCapitals(std::string_view lookup_word) const;

  const std::vector<Name>& names() const { return names_; }
  bool empty() const { return names_.empty(); }

 private:
  // Open addressing over the lower-case forms: each place holds a name's
  // number + 1, or 0; the table is at least twice as long as the names.
  int32_t Place(std::string_view lower, bool two_capitals) const;
  bool Matches(uint32_t name, std::string_view lower, bool two_capitals) const;

  std::string text_;   // the file's text; the names point into it
  std::string lower_;  // the names in lower case, one after the other
  std::vector<Name> names_;
  std::vector<uint32_t> lower_at_;  // where each name's lower case begins
  std::vector<uint32_t> table_;
  size_t mask_ = 0;
};

// The file's first line.
inline constexpr std::string_view kNamesHeader = "korrekt3 names 1";

}  // namespace korrekt3
