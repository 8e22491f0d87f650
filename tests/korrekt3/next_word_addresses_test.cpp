// URLs, e-mail addresses and file paths are no words: the cutter passes
// over each whole, in a line and across the pieces of a long one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korrekt3/run/line_reader.h"
#include "korrekt3/run/next_word.h"

namespace korrekt3 {
namespace {

// Each word of text as "column:word".
std::vector<std::string> Words(Encoding encoding, const std::string& text) {
  std::vector<std::string> out;
  ScanPosition scan;
  FoundWord word;
  while (NextWord(encoding, text.data(), static_cast<uint16_t>(text.size()), scan, word)) {
    out.push_back(std::to_string(word.column) + ":" + std::string(word.key, word.key_length));
  }
  return out;
}

TEST(NextWord, PassesOverUrlsAddressesAndPaths) {
  const struct {
    std::string line;
    std::vector<std::string> words;
  } cases[] = {
      {"see https://www.wyden.senate.gov/news today", {"0:see", "38:today"}},
      {"(http://x.org/a?b=c&d=e), then", {"26:then"}},
      {"ftp://host and svn+ssh://h/r", {"11:and"}},
      {"www.congress.gov or WWW.Senate.GOV.", {"17:or"}},
      {"mailto:jo@x.org", {}},
      {"write jsmithers@lhhs.org.", {"0:write"}},
      {"<jsmithers@lhhs.org> wrote", {"21:wrote"}},
      {"read /usr/share/doc/korrekt3 and ~/letters/draft.txt", {"0:read", "29:and"}},
      {"./run.sh ../up C:\\TEXT\\A.TXT ..\\TEXT d:/x", {}},
      {"letters/draft.txt and src/a/b", {"18:and"}},
      {"my-dir/a.txt v2/api/x j_o+x@a.org john.smith@x.org", {}},
      // Ordinary words stay words.
      {"The end. It is.", {"0:The", "4:end", "9:It", "12:is"}},
      {"and/or he/she", {"0:and", "4:or", "7:he", "10:she"}},
      {"e.g. U.S. i.e.", {"0:e", "2:g", "5:U", "7:S", "10:i", "12:e"}},
      {"www. at @ noon: 5/6", {"0:www", "5:at", "10:noon"}},
      {"re-enter a@b", {"0:re", "3:enter", "9:a", "11:b"}},
      {"http: no", {"0:http", "6:no"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Words(Encoding::Cp437, c.line), c.words) << c.line;
    EXPECT_EQ(Words(Encoding::Utf8, c.line), c.words) << c.line;
  }
  // Columns count characters: an accented word before a URL.
  EXPECT_EQ(Words(Encoding::Utf8, "caf\u00E9 https://x.org/\u00E9t\u00E9 ok"),
            (std::vector<std::string>{"0:cafe", "23:ok"}));
}

// A URL that a long line's piece would cut in two goes whole to the next
// piece, where it is passed over; the words round it are found as in a
// short line.
TEST(NextWord, AUrlAcrossTheEdgeOfAPieceStaysWhole) {
  for (const std::string url : {"https://www.wyden.senate.gov/news/press-releases/item",
                                "jsmithers@lhhs.org", "/usr/share/doc/korrekt3/copyright"}) {
    for (size_t lead = 200; lead < 245; lead += 3) {
      const std::string line = std::string(lead, ' ') + "dear " + url + " sir\n";
      size_t at = 0;
      LineReader reader(
          [&](char* data, size_t count) {
            count = std::min(count, line.size() - at);
            line.copy(data, count, at);
            at += count;
            return static_cast<long>(count);
          },
          Encoding::Utf8);
      std::vector<std::string> words;
      char text[kLineBufferSize];
      Piece piece;
      while (reader.ReadPiece(text, piece) == LineResult::Line) {
        ScanPosition scan;
        scan.inside_run = piece.starts_in_run;
        FoundWord word;
        while (NextWord(Encoding::Utf8, text, piece.length, scan, word)) {
          words.emplace_back(word.key, word.key_length);
        }
      }
      EXPECT_EQ(words, (std::vector<std::string>{"dear", "sir"})) << url << " after " << lead;
    }
  }
}

}  // namespace
}  // namespace korrekt3
