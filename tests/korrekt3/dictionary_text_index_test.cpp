/*
 * Compares the text index with plain searches of the same text. An index built at capitals must
 * agree with a search at any position, one built at entries with a search that accepts entry
 * starts alone. Keys are drawn from the text itself, and Contains is compared just where Answers
 * says the index can decide the key.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "korrekt3/dictionary/text_index.h"

namespace korrekt3 {
namespace {

// The plain searches the index stands in for.
bool Occurs(std::string_view text, std::string_view key) {
  return text.find(key) != std::string_view::npos;
}

bool OccursAtEntry(std::string_view text, std::string_view key) {
  // A hit inside an entry does not end the search. In forty Qs followed by ",Q," the key "Q," is
  // first found at 39, after another Q, and then at 41, after a comma, which counts.
  for (size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
    if (at == 0 || text[at - 1] == ',' || text[at - 1] == '\r' || text[at - 1] == '\n') return true;
  }
  return false;
}

// Every key the text could answer: each run from any byte to a comma, and
// a few that are not there.
std::set<std::string> KeysOf(std::string_view text) {
  std::set<std::string> keys{"Zz,", "ZZ,", ",", "A,", "Mary,", "MARY,", "DONALD,", "Donald,"};
  for (size_t at = 0; at < text.size(); ++at) {
    const size_t comma = text.find(',', at);
    // Text after the last comma gives no key, so "DOG" is tried with the fixed keys alone.
    if (comma != std::string_view::npos) keys.emplace(text.substr(at, comma - at + 1));
  }
  return keys;
}

TEST(DictionaryTextIndex, SameAnswersAsSearchingTheText) {
  const std::string texts[] = {
      "Boston,\r\nMary,",
      "McDonald,Donaldson,Ann",
      "ROUGHLY,\r\nDOG'S,ZEBRA,",
      "A,AB,,ABC\nDE,",
      "DOG",
      "",
      "MARY,MAR,MA,M,",
      std::string(40, 'Q') + ",Q,",
  };
  for (const std::string& text : texts) {
    TextIndex capitals;
    capitals.Build(text, TextIndex::Starts::AtCapitals);
    TextIndex entries;
    entries.Build(text, TextIndex::Starts::AtEntries);
    for (const std::string& key : KeysOf(text)) {
      if (capitals.Answers(key)) {
        EXPECT_EQ(capitals.Contains(key), Occurs(text, key)) << text << " / " << key;
      }
      if (entries.Answers(key)) {
        EXPECT_EQ(entries.Contains(key), OccursAtEntry(text, key)) << text << " / " << key;
      }
    }
  }
}

TEST(DictionaryTextIndex, ExtendingAfterAnAppend) {
  for (const std::string start : {"", "DOG,\r\n", "DOG", "DOG,CA"}) {
    // The old text may stop in the middle of an entry: "DOG,CA" makes "CAZEBRA,", which starts
    // before the appended part and ends in it. After "DOG", "ZEBRA," is no entry of its own.
    const std::string text = start + "ZEBRA,T,";
    TextIndex index;
    index.Build(start, TextIndex::Starts::AtEntries);
    index.Extend(text, start.size());
    for (const std::string& key : KeysOf(text)) {
      if (index.Answers(key)) {
        EXPECT_EQ(index.Contains(key), OccursAtEntry(text, key)) << text << " / " << key;
      }
    }
  }
}

}  // namespace
}  // namespace korrekt3
