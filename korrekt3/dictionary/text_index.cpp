#include "korrekt3/dictionary/text_index.h"

#include "pc/text_util.h"

namespace korrekt3 {

bool TextIndex::StartsAt(std::string_view text, size_t at) const {
  if (starts_ == Starts::AtCapitals) return pc::IsAsciiUpper(text[at]);
  if (at == 0) return true;
  const char before = text[at - 1];
  return before == ',' || before == '\r' || before == '\n';
}

void TextIndex::Build(std::string_view text, Starts starts) {
  runs_.clear();
  runs_.reserve(text.size() / 8);  // about one entry in eight bytes
  starts_ = starts;
  Extend(text, 0);
}

void TextIndex::Extend(std::string_view text, size_t from) {
  // A run left open by the old end (no comma yet) may be closed now.
  if (from > 0) {
    const size_t comma = text.rfind(',', from - 1);
    from = comma == std::string_view::npos ? 0 : comma + 1;
  }
  for (size_t at = from; at < text.size(); ++at) {
    if (!StartsAt(text, at)) continue;
    const size_t comma = text.find(',', at);
    if (comma == std::string_view::npos) break;  // no later run ends either
    if (comma - at + 1 <= kMaxRun) runs_.insert(text.substr(at, comma - at + 1));
  }
}

bool TextIndex::Answers(std::string_view key) const {
  if (key.empty() || key.size() > kMaxRun || key.find(',') != key.size() - 1) return false;
  return starts_ == Starts::AtEntries || pc::IsAsciiUpper(key[0]);
}

}  // namespace korrekt3
