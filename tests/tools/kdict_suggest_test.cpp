// The ranked suggestions through kdict suggest and list: the measure, the
// search beyond the word's own block, the names with their capitals, the
// classic setting, and the default dictionary on a letter to Congress.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korrekt3/dictionary/slip_measure.h"
#include "tests/tools/kdict_scratch.h"

namespace kdict {
namespace {

using testing::Lines;
using testing::Scratch;

// The suggestions kdict suggest prints for one word, or {"FOUND"}.
std::vector<std::string> Suggestions(const Scratch& scratch, const std::string& dict,
                                     const std::string& word, const pc::Settings& settings = {}) {
  const testing::Run run = scratch.Kdict({"suggest", "--dict", dict, "--", word}, settings);
  EXPECT_EQ(run.code, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  if (lines.size() != 1) return {};
  std::vector<std::string> words;
  std::string rest = lines[0].substr(lines[0].find(':') + 1);
  size_t at = 0;
  while (at < rest.size()) {
    const size_t end = rest.find(' ', at);
    const std::string w = rest.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!w.empty()) words.push_back(w);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return words;
}

std::string Built(Scratch& scratch, const std::string& list) {
  scratch.Write("words.txt", list);
  const testing::Run built = scratch.Kdict({"build", "words.txt", "dict"});
  EXPECT_EQ(built.code, 0) << built.err;
  return built.out;
}

// The weights of the measure: each kind of slip against a plain edit.
TEST(SlipMeasure, PricesTheLikelySlipsBelowAPlainEdit) {
  using korrekt3::SlipDistance;
  const struct {
    const char* typed;
    const char* meant;
    int distance;
  } rows[] = {
      {"word", "word", 0},
      {"wrod", "word", korrekt3::kTranspositionCost},  // neighbours swapped
      {"teh", "the", korrekt3::kTranspositionCost},
      {"wprd", "word", 75},                                // p lies beside o
      {"wzrd", "word", korrekt3::kPlainEdit},              // z does not
      {"seperate", "separate", 65},                        // a vowel for a vowel
      {"consept", "concept", 70},                          // s sounds as c
      {"untill", "until", 45},                             // a letter doubled
      {"ocured", "occured", 45},                           // a double written once
      {"wrd", "word", 75},                                 // a vowel left out
      {"wordx", "word", korrekt3::kPlainEdit},             // a letter too many
      {"dont", "don't", 40},                               // the apostrophe left out
      {"fonetic", "phonetic", korrekt3::kSoundAsTwoCost},  // f for ph
      {"phact", "fact", korrekt3::kSoundAsTwoCost},        // and ph for f
      {"bak", "back", korrekt3::kSoundAsTwoCost},          // k for ck
      {"abc", "xyz", korrekt3::kNoMatch},                  // past the cutoff
  };
  for (const auto& row : rows) {
    EXPECT_EQ(SlipDistance(row.typed, row.meant, 250), row.distance)
        << row.typed << " for " << row.meant;
  }
  EXPECT_TRUE(korrekt3::KeysSideBySide('a', 'q'));
  EXPECT_TRUE(korrekt3::KeysSideBySide('b', 'n'));
  EXPECT_FALSE(korrekt3::KeysSideBySide('a', 'p'));
}

TEST(SlipMeasure, SoundKeysOfWordsThatSoundAlike) {
  const struct {
    const char* a;
    const char* b;
    bool alike;
  } rows[] = {
      {"fonetik", "phonetic", true}, {"nite", "night", true},       {"kat", "cat", true},
      {"sitee", "city", true},       {"nolege", "knowledge", true}, {"shure", "sure", false},
      {"cat", "hat", false},         {"wright", "right", true},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(korrekt3::SoundKey(row.a) == korrekt3::SoundKey(row.b), row.alike)
        << row.a << " " << korrekt3::SoundKey(row.a) << ", " << row.b << " "
        << korrekt3::SoundKey(row.b);
  }
}

// Two words one slip away each: the commoner (earlier in the list, and a
// frequency class apart: 32 words lie between them) first.
TEST(KdictSuggest, TheCommonerWordFirstWhereTheSlipsCostAlike) {
  std::string between;
  for (char a = 'a'; a < 'e'; ++a) {
    for (char b = 'a'; b < 'i'; ++b) between += std::string("zz") + a + b + "\n";
  }
  for (const bool tost_first : {true, false}) {
    Scratch scratch;
    Built(scratch, tost_first ? "tost\n" + between + "test\n" : "test\n" + between + "tost\n");
    const std::vector<std::string> got = Suggestions(scratch, "dict", "tast");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], tost_first ? "tost" : "test");
  }
}

// Slips in the first two letters reach the blocks beside the word's own.
TEST(KdictSuggest, SlipsInTheFirstTwoLettersFindTheWord) {
  Scratch scratch;
  Built(scratch,
        "the\ntea\nten\nworld\nwrong\nwrote\nweird\nwired\ninformation\ninfamous\nexpansion\n"
        "and\nout\nto\n");
  const struct {
    const char* typed;
    const char* first;
  } rows[] = {
      {"teh", "the"},  // second and third swapped
      {"hte", "the"},  // first and second swapped
      {"wrold", "world"},
      {"wierd", "weird"},
      {"ifnormation", "information"},
      {"epxansion", "expansion"},
      {"nformation", "information"},    // the first left out
      {"iformation", "information"},    // the second left out
      {"uinformation", "information"},  // a letter too many at the start
      {"iinformation", "information"},  // the first doubled
      {"onformation", "information"},   // the first changed
      {"ibformation", "information"},   // the second changed
      {"nd", "and"},                    // two letters
  };
  for (const auto& row : rows) {
    const std::vector<std::string> got = Suggestions(scratch, "dict", row.typed);
    ASSERT_FALSE(got.empty()) << row.typed;
    EXPECT_EQ(got[0], row.first) << row.typed;
  }
  // The classic search reads the word's own block only.
  pc::Settings classic;
  classic.Set("KORREKT3_SUGGEST", "classic");
  EXPECT_EQ(Suggestions(scratch, "dict", "teh", classic), (std::vector<std::string>{"tea", "ten"}));
  EXPECT_EQ(Suggestions(scratch, "dict", "hte", classic), std::vector<std::string>{});
}

// Names keep their capitals wherever they are stored; fitting only raises.
TEST(KdictSuggest, NamesAreOfferedWithTheirCapitals) {
  Scratch scratch;
  Built(scratch, "McConnell\nLondon\nDeLauro\nUSAID\nlong\nlonely\n");
  const struct {
    const char* typed;
    const char* first;
  } rows[] = {
      {"Londn", "London"},      {"londn", "London"},      {"LONDN", "LONDON"},
      {"Mcconel", "McConnell"}, {"mcconel", "McConnell"}, {"Delaruo", "DeLauro"},
      {"usiad", "USAID"},
  };
  for (const auto& row : rows) {
    const std::vector<std::string> got = Suggestions(scratch, "dict", row.typed);
    ASSERT_FALSE(got.empty()) << row.typed;
    EXPECT_EQ(got[0], row.first) << row.typed;
  }
}

// A word longer than a suggestion holds is left out, and said so; none is
// ever offered cut.
TEST(KdictSuggest, NoWordOfMoreThan26LettersAndNoCutOne) {
  Scratch scratch;
  const std::string out =
      Built(scratch, "electroencephalographically\nelectroencephalographic\nabc\n");
  EXPECT_NE(out.find("dict: left out 1 words of more than 26 letters: "
                     "electroencephalographically\n"),
            std::string::npos)
      << out;
  for (const char* mode : {"ranked", "classic"}) {
    pc::Settings settings;
    settings.Set("KORREKT3_SUGGEST", mode);
    for (const std::string& s :
         Suggestions(scratch, "dict", "electroencephalographicly", settings)) {
      EXPECT_EQ(s, "electroencephalographic") << mode;
    }
  }
}

// The default dictionary: a letter to a committee chair is clean, the
// two-letter slips are flagged, misspelt surnames get the surname first.
class DefaultDictionary : public ::testing::Test {
 protected:
  const std::string dict_ = std::string(SUITE_BUILD_DIR) + "/dict";
  Scratch scratch_;
};

TEST_F(DefaultDictionary, ALetterToACommitteeChairIsClean) {
  scratch_.Write("letter.txt",
                 "The Honorable Rosa DeLauro\n"
                 "Ranking Member, House Committee on Appropriations\n"
                 "Washington, DC 20515\n"
                 "\n"
                 "Dear Ranking Member DeLauro and Chairman Cole:\n"
                 "We write from Attleboro, Beaverton, Abingdon and Alamosa about the\n"
                 "reauthorization of AmeriCorps and the cosponsorship of the bill. The\n"
                 "germaneness of the rescissions, the rulemaking and a supermajority for\n"
                 "deauthorization worry us, as they worry Senators Schumer, Thune,\n"
                 "Klobuchar, Warnock and McConnell, Speaker Johnson, Leader Jeffries,\n"
                 "Whip Scalise and Speaker Emerita Pelosi, and Representatives Aderholt,\n"
                 "Amodei and Auchincloss. The Subcommittee on Cybersecurity, the Airland\n"
                 "and Seapower subcommittees, USAID and the Counterterrorism office\n"
                 "agree. Senator Alsobrooks of Maryland and Vice President Vance too.\n");
  const testing::Run run = scratch_.Kdict({"list", "--dict", dict_, "letter.txt"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST_F(DefaultDictionary, TwoLetterSlipsAreFlaggedAndCodesInCapitalsPass) {
  scratch_.Write("slips.txt", "ot ni si nd te od wa ND WA TV of in is and to do\n");
  const testing::Run run = scratch_.Kdict({"list", "--dict", dict_, "slips.txt"});
  EXPECT_EQ(run.code, 1) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"ot", "ni", "si", "nd", "te", "od", "wa"}));
}

TEST_F(DefaultDictionary, MisspeltSurnamesGetTheSurnameFirst) {
  // One letter dropped, added, changed or two swapped, past the first two.
  const struct {
    const char* typed;
    const char* surname;
  } rows[] = {
      {"Schumr", "Schumer"},         {"Thnue", "Thune"},
      {"Pelosie", "Pelosi"},         {"Klobuchr", "Klobuchar"},
      {"Warnok", "Warnock"},         {"Delaruo", "DeLauro"},
      {"Mcconnel", "McConnell"},     {"Scalsie", "Scalise"},
      {"Jefferies", "Jeffries"},     {"Aderhlt", "Aderholt"},
      {"Auchinclos", "Auchincloss"}, {"Alsobroks", "Alsobrooks"},
      {"Amodie", "Amodei"},          {"Grasley", "Grassley"},
      {"Murkowsky", "Murkowski"},
  };
  for (const auto& row : rows) {
    const std::vector<std::string> got = Suggestions(scratch_, dict_, row.typed);
    ASSERT_FALSE(got.empty()) << row.typed;
    EXPECT_EQ(got[0], row.surname) << row.typed;
  }
}

}  // namespace
}  // namespace kdict
