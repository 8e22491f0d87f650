/*
 * Runs the start-up of korrekt3 on a headless console over a scratch folder and checks exit codes,
 * screen rows and what is left in the session. The fixture lays out the files and a shell prompt;
 * Run then makes a fresh Session on the same console, so screen, cursor and adapter carry over
 * between the cases of one test, and the loops that read a message row blank it first. The title
 * window is looked at by calling the two reading steps directly, since a whole run has closed it
 * by the time it returns.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "korrekt3/run/config.h"
#include "korrekt3/run/korrekt3.h"
#include "korrekt3/run/session.h"
#include "pc/headless/headless.h"
#include "tests/korrekt3/fixtures.h"

namespace korrekt3 {
namespace {

using testing::ScratchFolder;

// Packs the words low byte first, then cuts or pads to the wanted size. Fourteen words make 28
// bytes, so 27 loses the high byte of the last word and 29 gains one 0x5A.
std::string Record(const std::vector<uint16_t>& words, size_t bytes = kConfigurationSize) {
  std::string out;
  for (uint16_t w : words) {
    out.push_back(static_cast<char>(w & 0xFF));
    out.push_back(static_cast<char>(w >> 8));
  }
  out.resize(bytes, '\x5A');
  return out;
}

// A configuration with the defaults' geometry and the given dialog place.
std::vector<uint16_t> Config(uint16_t row = 14, uint16_t column = 9) {
  // The position here is the field number that `with` overwrites further down: 0 top row, 1 left
  // column, 2 context lines, 3 width. Words 6 and 7 are the dialog's place, counted from 1, and
  // the last six are colours. Text 0x17 differs from the default of either kind of adapter, so
  // finding it proves that the file was read.
  return {1, 2, 10, 76, 0xFFFF, 0xFFFF, row, column, 0x17, 0x71, 0x2A, 0x2B, 0x2C, 0x2D};
}

// A folder with a letter, a tiny dictionary and a shell prompt on the
// screen, the cursor on the row after it.
class StartupTest : public ::testing::Test {
 protected:
  StartupTest() {
    console.SetFiles(&folder.files());
    folder.Write("letter.txt", "I a\r\n");
    testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf({"star", "stay"}));
    folder.Write("dict.u", "");
    mkdir(folder.Full("folder").c_str(), 0755);
    // A plain open for reading on a pipe waits for a writer, and none comes here, so a start-up
    // that opened it before looking at its kind would hang.
    mkfifo(folder.Full("pipe").c_str(), 0644);
    folder.Write("read-only.txt", "I a\r\n", 0444);
    // Column comes first, then row. With the cursor on row 3, a message appears there, or on row 4
    // if it begins with a line end.
    console.screen().PutText(0, 2, "C:\\>korrekt3", 0x07);
    console.screen().SetCursor(0, 3);
  }

  // code: the exit code the run must end with.
  std::string Run(const std::vector<std::string>& args, int code = kExitChecked) {
    // The new session is built before the assignment destroys the old one, so for a moment two
    // share the console. The last one stays alive for the test to inspect.
    session = std::make_unique<Session>(console);
    EXPECT_EQ(RunKorrekt3(*session, args), code);
    return console.screen().DumpText();
  }
  std::string Row(int row) { return console.screen().RowText(row); }
  static std::string Line(const std::string& text) {
    // The text must not be longer than 80 characters: the subtraction is unsigned and would wrap
    // to a huge count.
    return text + std::string(80 - text.size(), ' ');
  }

  // Destruction runs upwards from the last member: the session goes before the console it was
  // built on, and the console before the folder whose files it uses.
  ScratchFolder folder;
  pc::HeadlessConsole console;
  std::unique_ptr<Session> session;
};

TEST_F(StartupTest, CommandLineMessages) {
  // Too long for any path, so the system refuses the name with an error other than "not found";
  // the user is to see the same message all the same.
  const std::string long_name(PATH_MAX + 10, 'x');
  struct Case {
    std::vector<std::string> args;
    int row;
    std::string message;
    int code;
  } cases[] = {
      {{}, 4, "Format: C:\\>KORREKT3 filename.ext", kExitUsage},  // after a line end
      {{"a", "b", "c"}, 4, "Format: C:\\>KORREKT3 filename.ext", kExitUsage},
      {{"missing.txt"}, 3, "Input file does not exist", kExitFailed},
      {{"missing.txt", "missing.cfg"}, 3, "Input file does not exist", kExitFailed},
      {{"folder"}, 3, "Input file is not a regular file: folder", kExitFailed},
      {{"pipe"}, 3, "Input file is not a regular file: pipe", kExitFailed},
      {{"/dev/null"}, 3, "Input file is not a regular file: /dev/null", kExitFailed},
      {{"read-only.txt"}, 3, "Input file is read-only: read-only.txt", kExitFailed},
      {{long_name}, 3, "Input file does not exist", kExitFailed},
      {{"letter.txt", "missing.cfg"}, 3, "Configuration file does not exist", kExitFailed},
      {{"letter.txt", "folder"},
       3,
       "Configuration file is not a regular file: folder",
       kExitFailed},
  };
  for (const Case& c : cases) {
    console.screen().SetCursor(0, 3);
    // Several cases expect the same text on the same row, so a message left by the case before
    // could hide a missing one.
    for (int row = 3; row < 5; ++row) console.screen().PutText(0, row, std::string(80, ' '), 0x07);
    Run(c.args, c.code);
    EXPECT_EQ(Row(c.row), Line(c.message)) << c.args.size() << " arguments";
    EXPECT_EQ(Row(2), Line("C:\\>korrekt3"));
    EXPECT_EQ(session->TitleWindow, kNoWindow);
  }
  // A message ends with a line end.
  EXPECT_EQ(console.screen().CursorRow(), 4);
}

TEST_F(StartupTest, ConfigurationFileSizesAndLimits) {
  std::vector<uint16_t> base = Config();
  // Each call copies the base, so one changed field never carries over into the next case.
  auto with = [&](size_t field, uint16_t value) {
    std::vector<uint16_t> words = base;
    words[field] = value;
    return Record(words);
  };
  // The width field counts two cells more than are shown: 76 gives 74 columns, so a left column of
  // 6 ends on column 79, the last. Likewise top row 15 with 10 lines ends on row 24.
  struct Case {
    std::string bytes;
    bool accepted;
  } cases[] = {
      {Record(base, 27), false}, {Record(base, 28), true},
      {Record(base, 29), true},  {with(2, 0), false},  // no context line
      {with(2, 26), false},                            // more lines than the ring holds
      {with(3, 2), false},                             // nothing of a line shown
      {with(3, 243), false},                           // wider than the screen
      {with(0, 16), false},                            // 16 + 10 rows: past the bottom
      {with(0, 15), true},                             // the last context line on the last row
      {with(1, 7), false},                             // 7 + 74 columns: past the right edge
      {with(1, 6), true},
  };
  for (const Case& c : cases) {
    folder.Write("k.cfg", c.bytes);
    console.screen().PutText(0, 3, std::string(80, ' '), 0x07);
    console.screen().SetCursor(0, 3);
    std::string screen = Run({"letter.txt", "k.cfg"}, c.accepted ? kExitChecked : kExitFailed);
    // Comparing two truth values checks both directions: the message must appear for a rejected
    // file and must not for an accepted one.
    EXPECT_EQ(Row(3) == Line("Invalid Configuration file: k.cfg"), !c.accepted) << c.bytes.size();
    EXPECT_EQ(screen.find("Reading the Dictionary"), std::string::npos);
    EXPECT_EQ(session->TitleWindow, kNoWindow);
    if (c.accepted) {
      EXPECT_EQ(session->Config.TextColour, 0x17);
      EXPECT_EQ(session->Config.BarHotColour, 0x2D);
    }
  }
}

TEST_F(StartupTest, UnopenableConfigurationFile) {
  folder.Write("k.cfg", Record(Config()));
  {
    // The sanitizers' type checks need a file of their own the first time a
    // session is made; let them have it before the descriptors run out.
    pc::HeadlessConsole warm;
    warm.SetFiles(&folder.files());
    korrekt3::Session unused(warm);
    (void)warm.files().Exists("k.cfg");
  }
  // No file descriptor left: the open fails even for root.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  // dup gives the lowest free number, so all below it are in use. If that is 5, a limit of 5
  // allows only 0 to 4 and the next open fails.
  int next = dup(0);
  ASSERT_GE(next, 0);
  close(next);
  rlimit tight = saved;
  // Only the soft limit is lowered; the hard one stays, so the old value can be set again without
  // privileges.
  tight.rlim_cur = static_cast<rlim_t>(next);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  Run({"letter.txt", "k.cfg"}, kExitFailed);
  // Put back before the checks, as reporting a failure may itself need a descriptor.
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(Row(3), Line("Can not open the Configuration file: k.cfg"));
  EXPECT_FALSE(console.screen().CursorVisible());
}

TEST_F(StartupTest, LongNamesAreTakenWhole) {
  const std::string name(100, 'n');
  folder.Write(name, "a\r\n");
  folder.Write(name + ".cfg", Record(Config()));
  std::string screen = Run({name, name + ".cfg"});
  EXPECT_EQ(screen.find("does not exist"), std::string::npos);
  EXPECT_EQ(session->InputName, name);
  EXPECT_EQ(session->Config.TextColour, 0x17);
}

TEST_F(StartupTest, DialogPlaceFromTheConfiguration) {
  struct Case {
    uint16_t row, column;
    bool auto_place;
  } cases[] = {
      {14, 9, false}, {0, 9, true},    {27, 9, true}, {14, 0, true},
      {14, 82, true}, {26, 81, false}, {1, 1, false},
  };
  for (const Case& c : cases) {
    folder.Write("k.cfg", Record(Config(c.row, c.column)));
    Run({"letter.txt", "k.cfg"});
    EXPECT_EQ(session->Dialog.AutoPlace, c.auto_place) << c.row << "," << c.column;
    // The place is stored counted from 0 even when it is out of range and the automatic one is
    // used: row 27 is kept as 26, and row 0 wraps to 65535, hence the cast.
    EXPECT_EQ(session->Dialog.FixedTop, static_cast<uint16_t>(c.row - 1));
    EXPECT_EQ(session->Dialog.FixedLeft, static_cast<uint16_t>(c.column - 1));
    EXPECT_EQ(session->Dialog.WindowColour, 0x2A);
    EXPECT_TRUE(session->Dialog.ContextProcedure);
  }
}

TEST_F(StartupTest, DefaultsByAdapter) {
  struct Case {
    pc::Adapter adapter;
    uint16_t text, highlight, window, suggestion, bar, hot;
  } cases[] = {
      {pc::Adapter::VGA, 0x1F, 0x70, 0x3B, 0x3F, 0x3F, 0x3E},
      {pc::Adapter::CGA, 0x1F, 0x70, 0x3B, 0x3F, 0x3F, 0x3E},
      {pc::Adapter::MDA, 0x07, 0x70, 0x07, 0x07, 0x07, 0x07},
      {pc::Adapter::Hercules, 0x07, 0x70, 0x07, 0x07, 0x07, 0x07},
  };
  for (const Case& c : cases) {
    console.screen().SetAdapter(c.adapter);
    Run({"letter.txt"});
    const ConfigurationRecord& k = session->Config;
    EXPECT_EQ((std::vector<int>{k.TextColour, k.HighlightColour, k.WindowColour, k.SuggestionColour,
                                k.BarColour, k.BarHotColour}),
              (std::vector<int>{c.text, c.highlight, c.window, c.suggestion, c.bar, c.hot}))
        << pc::AdapterLabel(c.adapter);
    const DialogSettings& d = session->Dialog;
    // The default place 13, 8 is row 14, column 9 in the file's counting, with automatic placing
    // off.
    EXPECT_EQ((std::vector<int>{d.HighlightColour, d.WindowColour, d.SuggestionColour, d.BarColour,
                                d.BarHotColour, d.FixedTop, d.FixedLeft, d.AutoPlace}),
              (std::vector<int>{c.highlight, c.window, c.suggestion, c.bar, c.hot, 13, 8, 0}));
    EXPECT_EQ((std::vector<int>{k.TextTop, k.TextLeft, k.ContextLines, k.TextWidth}),
              (std::vector<int>{1, 2, 10, 76}));
  }
}

// The title window as it stands while the dictionaries load.
TEST_F(StartupTest, TitleWindow) {
  session = std::make_unique<Session>(console);
  ASSERT_TRUE(ReadCommandLine(*session, {"letter.txt"}));
  ASSERT_TRUE(ReadConfiguration(*session));
  ASSERT_NE(session->TitleWindow, kNoWindow);
  const pc::Screen& screen = console.screen();
  // The 78 cells between the corners less 11 for the title leave 67, an odd number, and the spare
  // line cell goes to the right: 33 and 34.
  EXPECT_EQ(Row(0),
            "\xDA" + std::string(33, '\xC4') + "Korrektura3" + std::string(34, '\xC4') + "\xBF");
  EXPECT_EQ(Row(24), "\xC0" + std::string(78, '\xC4') + "\xD9");
  for (int row = 1; row < 24; ++row) {
    EXPECT_EQ(Row(row)[0], '\xB3');
    EXPECT_EQ(Row(row)[79], '\xB3');
  }
  EXPECT_EQ(Row(3).substr(13, 12), "Version 1.0 ");
  EXPECT_EQ(Row(4).substr(13, 29), "Vantrelle & Associates, Inc. ");
  EXPECT_EQ(Row(5).substr(13, 15), "Spell Checker  ");
  EXPECT_EQ(Row(23).substr(6, 27), " Reading the Dictionary... ");
  EXPECT_EQ(Row(2), "\xB3" + std::string(78, ' ') + "\xB3");
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col)
      ASSERT_EQ(screen.At(col, row).attr, 0x1B) << col << "," << row;
  EXPECT_FALSE(screen.CursorVisible());
}

TEST_F(StartupTest, AWholeRunGivesTheScreenBack) {
  const std::string found = console.screen().DumpText();
  Run({"letter.txt"});
  // Only the checking line may stay on the bottom row.
  const std::string after = console.screen().DumpText();
  // The dump has 81 characters a row, 80 cells and a separator, so this compares rows 0 to 23.
  EXPECT_EQ(after.substr(0, size_t{24} * 81), found.substr(0, size_t{24} * 81));
  EXPECT_TRUE(console.screen().CursorVisible());
  EXPECT_EQ(session->TitleWindow, kNoWindow);
  EXPECT_TRUE(folder.Exists("letter.BAK"));  // the run went through to the end
}

TEST(Korrekt3MainTest, EndsWithTheUsageCodeWithoutArguments) {
  pc::HeadlessConsole console;
  EXPECT_EQ(Korrekt3Main(console, pc::Settings{}, {}), kExitUsage);
  EXPECT_EQ(console.screen().RowText(1).substr(0, 33), "Format: C:\\>KORREKT3 filename.ext");
}

}  // namespace
}  // namespace korrekt3
