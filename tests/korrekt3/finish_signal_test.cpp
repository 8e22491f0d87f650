// A SIGHUP or SIGTERM while the spell checker runs finishes the check as
// Exit does: the corrections made so far and the rest of the document as
// it was, the backup, the user dictionary saved, nothing more drawn, and
// the signal's exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korrekt3/run/korrekt3.h"
#include "pc/headless/headless.h"
#include "tests/korrekt3/fixtures.h"

namespace korrekt3 {
namespace {

const std::vector<std::string> kWords{"the", "and", "dog", "word", "star"};

TEST(FinishSignal, EndsAsExitWithTheWorkKept) {
  const struct {
    const char* name;
    const char* keys;
    const char* text_after;
    const char* user_after;  // nullptr: no dict.u
    int status;
    size_t unread;  // the keys after the signal are never read
  } cases[] = {
      {"hang-up at the third dialog", "t{Ctrl+Home}word{Enter}a{Signal:1}i",
       "word the\nqwam and\nword fnord dog\nzorp\n", "QWAM,\r\n", 129, 1},
      {"terminate at the third dialog", "t{Ctrl+Home}word{Enter}a{Signal:15}i",
       "word the\nqwam and\nword fnord dog\nzorp\n", "QWAM,\r\n", 143, 1},
      {"terminate while typing", "t{Ctrl+Home}wo{Signal:15}rd{Enter}",
       "zorblat the\nqwam and\nzorblat fnord dog\nzorp\n", nullptr, 143, 3},
      {"hang-up while moving", "i{Enter}m{Up}{Signal:1}{Enter}",
       "zorblat the\nqwam and\nzorblat fnord dog\nzorp\n", nullptr, 129, 1},
      {"hang-up at the first dialog", "{Signal:1}",
       "zorblat the\nqwam and\nzorblat fnord dog\nzorp\n", nullptr, 129, 0},
      {"no signal", "t{Ctrl+Home}word{Enter}aii", "word the\nqwam and\nword fnord dog\nzorp\n",
       "QWAM,\r\n", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScratchFolder folder;
    testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf(kWords));
    const std::string text = "zorblat the\nqwam and\nzorblat fnord dog\nzorp\n";
    folder.Write("letter.txt", text);
    pc::HeadlessConsole console;
    console.SetFiles(&folder.files());
    ASSERT_TRUE(console.Type(c.keys));
    console.RecordScreens(true);
    EXPECT_EQ(Korrekt3Main(console, folder.Settings(), {"letter.txt"}), c.status);
    EXPECT_EQ(console.PendingEvents(), c.unread);
    EXPECT_EQ(console.ExhaustedReads(), 0) << "a dialog after the signal";
    EXPECT_EQ(console.UnreportedSignal(), 0);
    EXPECT_EQ(folder.Read("letter.txt"), c.text_after);
    EXPECT_EQ(folder.Read("letter.BAK"), text);
    EXPECT_FALSE(folder.Exists("letter.T$P"));
    EXPECT_EQ(folder.Exists("dict.u"), c.user_after != nullptr);
    if (c.user_after) {
      EXPECT_EQ(folder.Read("dict.u"), c.user_after);
    }
  }
}

// The screen as the signal found it stays: no dialog is closed or drawn
// after it, and the beep of a refused key is not sounded.
TEST(FinishSignal, NothingIsShownAfterwards) {
  testing::ScratchFolder folder;
  testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf(kWords));
  folder.Write("letter.txt", "zorblat the\nqwam and\n");
  pc::HeadlessConsole console;
  console.SetFiles(&folder.files());
  ASSERT_TRUE(console.Type("i{Signal:1}x"));
  console.RecordScreens(true);
  EXPECT_EQ(Korrekt3Main(console, folder.Settings(), {"letter.txt"}), 129);
  EXPECT_EQ(console.RecordedScreens().size(), 2u) << "one screen for each dialog's key read";
  EXPECT_TRUE(console.Tones().empty());
  EXPECT_EQ(folder.Read("letter.txt"), "zorblat the\nqwam and\n");
}

}  // namespace
}  // namespace korrekt3
