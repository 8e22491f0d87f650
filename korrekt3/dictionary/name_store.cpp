/*
 * Checks the text of a names file line by line and builds from it a hash table that tells whether
 * a lower-case word is a name. Parse first collects the accepted lines, then sizes the table for
 * them and enters each name through Place, the same probe that Find and FindCapitals use later.
 * The names are views into text_ and the table holds numbers into names_, so these members are
 * filled and cleared together.
 */
#include "korrekt3/dictionary/name_store.h"

#include "pc/text_util.h"

namespace korrekt3 {

namespace {

bool IsNameCharacter(char c) { return pc::IsAsciiLetter(c) || c == '\''; }

// Parse admits only names with a leading capital, so the second character decides: ND counts, Al
// and O' do not.
bool TwoCapitals(std::string_view name) { return name.size() == 2 && pc::IsAsciiUpper(name[1]); }

}  // namespace

void NameStore::Clear() {
  table_.clear();
  mask_ = 0;
  names_.clear();
  lower_.clear();
  lower_at_.clear();
  text_.clear();
}

bool NameStore::Parse(std::string file_text, std::string& error) {
  Clear();
  text_ = std::move(file_text);
  // The view is taken after the move, because the stored names go on pointing into text_.
  const std::string_view text = text_;
  size_t at = 0;
  size_t line_number = 0;
  // A failure leaves the store empty, not half filled; names from an earlier Parse are gone as
  // well.
  const auto damaged = [&](const char* what) {
    error = "Error in the names dictionary file, line " + std::to_string(line_number) + ": " + what;
    Clear();
    return false;
  };
  std::vector<std::pair<size_t, size_t>> spans;
  std::vector<uint8_t> classes;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    const size_t line_start = at;
    at = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line_number == 1) {
      if (line != kNamesHeader) return damaged("not a names file");
      continue;
    }
    if (line.empty()) continue;
    const size_t blank = line.find(' ');
    std::string_view word = line.substr(0, blank);
    uint8_t frequency_class = kRarestClass;
    if (blank != std::string_view::npos) {
      const std::string_view rest = line.substr(blank + 1);
      // One or two digits pass, so 7 and 07 both give 7, while 16 and a trailing blank are
      // refused.
      if (rest.empty() || rest.size() > 2) return damaged("bad frequency class");
      unsigned value = 0;
      for (char c : rest) {
        if (c < '0' || c > '9') return damaged("bad frequency class");
        value = value * 10 + static_cast<unsigned>(c - '0');
      }
      if (value > kRarestClass) return damaged("bad frequency class");
      frequency_class = static_cast<uint8_t>(value);
    }
    if (word.size() < 2 || word.size() > kLongestName) return damaged("a name of 2 to 26 letters");
    if (!pc::IsAsciiUpper(word[0])) return damaged("a name begins with a capital");
    for (char c : word) {
      if (!IsNameCharacter(c)) return damaged("a name holds letters and apostrophes only");
    }
    spans.emplace_back(line_start, word.size());
    classes.push_back(frequency_class);
  }
  // Empty text never enters the loop, so its lack of a header is caught here.
  if (line_number == 0) return damaged("not a names file");
  // A name whose lower case came before is left out; a two-capital name
  // and a name of one capital are looked up apart.
  size_t size = 16;
  while (size < spans.size() * 2) size *= 2;
  // The size is a power of two, so that mask_ can wrap a probe, and at least twice the names, so
  // that a probe meets a free place: 100 names get 256 places.
  table_.assign(size, 0);
  mask_ = size - 1;
  size_t letters = 0;
  for (const auto& span : spans) letters += span.second;
  lower_.reserve(letters);
  names_.reserve(spans.size());
  lower_at_.reserve(spans.size());
  for (size_t i = 0; i < spans.size(); ++i) {
    const std::string_view t = text.substr(spans[i].first, spans[i].second);
    const size_t from = lower_.size();
    for (char c : t) lower_.push_back(pc::AsciiLower(c));
    const std::string_view lower = std::string_view(lower_).substr(from);
    const int32_t place = Place(lower, TwoCapitals(t));
    // The lower-case form was appended for the search; a repeat takes it off again, and its
    // frequency class is dropped too.
    if (table_[static_cast<size_t>(place)] != 0) {
      lower_.resize(from);
      continue;
    }
    table_[static_cast<size_t>(place)] = static_cast<uint32_t>(names_.size() + 1);
    names_.push_back(Name{t, classes[i]});
    lower_at_.push_back(static_cast<uint32_t>(from));
  }
  return true;
}

// ND and Nd share the lower case nd; comparing two_capitals keeps them as two entries.
bool NameStore::Matches(uint32_t name, std::string_view lower, bool two_capitals) const {
  const Name& n = names_[name];
  return n.text.size() == lower.size() && TwoCapitals(n.text) == two_capitals &&
         std::string_view(lower_).substr(lower_at_[name], lower.size()) == lower;
}

// Gives the place of the name, or the free place where it would go. The table must not be empty,
// which is why Find and FindCapitals test names_ first.
int32_t NameStore::Place(std::string_view lower, bool two_capitals) const {
  uint32_t h = two_capitals ? 0x9E3779B9u : 2166136261u;
  for (char c : lower) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  size_t at = h & mask_;
  while (table_[at] != 0 && !Matches(table_[at] - 1, lower, two_capitals)) at = (at + 1) & mask_;
  return static_cast<int32_t>(at);
}

// The pointer holds until the next Parse or Clear.
const NameStore::Name* NameStore::Find(std::string_view lookup_word) const {
  if (names_.empty() || lookup_word.size() > kLongestName) return nullptr;
  const uint32_t entry = table_[static_cast<size_t>(Place(lookup_word, false))];
  return entry == 0 ? nullptr : &names_[entry - 1];
}

// Tells only that such a name exists; the lookup word no longer shows whether the document used
// capitals, so the caller must check that.
bool NameStore::FindCapitals(std::string_view lookup_word) const {
  if (names_.empty() || lookup_word.size() != 2) return false;
  return table_[static_cast<size_t>(Place(lookup_word, true))] != 0;
}

}  // namespace korrekt3
