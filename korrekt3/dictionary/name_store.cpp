#include "korrekt3/dictionary/name_store.h"

#include <unordered_set>

#include "pc/text_util.h"

namespace korrekt3 {

namespace {

bool IsNameCharacter(char c) { return pc::IsAsciiUpper(c) || pc::IsAsciiLower(c) || c == '\''; }

bool TwoCapitals(std::string_view name) { return name.size() == 2 && pc::IsAsciiUpper(name[1]); }

}  // namespace

void NameStore::Clear() {
  by_lower_.clear();
  capitals_.clear();
  names_.clear();
  lower_.clear();
  text_.clear();
}

bool NameStore::Parse(std::string_view file_text, std::string& error) {
  Clear();
  text_.assign(file_text);
  const std::string_view text = text_;
  size_t at = 0;
  size_t line_number = 0;
  const auto damaged = [&](const char* what) {
    error = "Error in the names dictionary file, line " + std::to_string(line_number) + ": " + what;
    Clear();
    return false;
  };
  std::vector<std::pair<size_t, size_t>> spans;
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
    names_.push_back(Name{{}, frequency_class});
  }
  if (line_number == 0) return damaged("not a names file");
  // The views are made once the vectors stop growing; a name whose lower
  // case came before is left out.
  std::unordered_set<std::string> seen;
  std::vector<Name> kept;
  kept.reserve(names_.size());
  lower_.reserve(names_.size());
  for (size_t i = 0; i < names_.size(); ++i) {
    const std::string_view t = text.substr(spans[i].first, spans[i].second);
    std::string lower(t);
    for (char& c : lower) c = pc::AsciiLower(c);
    // A two-capital name and a name of one capital are looked up apart.
    if (!seen.insert((TwoCapitals(t) ? "^" : "") + lower).second) continue;
    kept.push_back(Name{t, names_[i].frequency_class});
    lower_.push_back(std::move(lower));
  }
  names_ = std::move(kept);
  by_lower_.reserve(names_.size());
  for (size_t i = 0; i < names_.size(); ++i) {
    (TwoCapitals(names_[i].text) ? capitals_ : by_lower_)
        .emplace(lower_[i], static_cast<uint32_t>(i));
  }
  return true;
}

const NameStore::Name* NameStore::Find(std::string_view lookup_word) const {
  if (by_lower_.empty()) return nullptr;
  const auto it = by_lower_.find(lookup_word);
  return it == by_lower_.end() ? nullptr : &names_[it->second];
}

bool NameStore::FindCapitals(std::string_view lookup_word) const {
  return !capitals_.empty() && capitals_.count(lookup_word) > 0;
}

}  // namespace korrekt3
