// The redirector run whole through the headless console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pqs_fixture.h"
#include "pqs_out/frame.h"

namespace {

using pqs_test::AttrAt;
using pqs_test::FakePrinter;
using pqs_test::kFF;
using pqs_test::SpanAttr;
using pqs_test::TextAt;

// Two ways into the same program: Run hands it the printer in memory, which records writes and can
// refuse them, while RunReal lets it open its targets itself, for tests that look at the files
// left in the scratch folder.
class PqsOut : public pqs_test::ScratchDir {
 protected:
  // Names on the command line are relative, so the console needs the scratch folder's files before
  // a run starts.
  PqsOut() { console_.SetFiles(&files()); }
  int Run(const std::vector<std::string>& args) {
    return pqs::PqsOutMain(console_, args, printer_);
  }
  int RunReal(const std::vector<std::string>& args) {
    return pqs::PqsOutMain(console_, pc::Settings{}, args);
  }
  pc::Screen& screen() { return console_.screen(); }
  // Row 18 is the middle row of the frame, where the bar, the percentage and the messages appear;
  // col counts from 1, as in TextAt.
  std::string Row18(int col, size_t n) { return TextAt(screen(), col, 18, n); }

  pc::HeadlessConsole console_;
  FakePrinter printer_;
};

TEST_F(PqsOut, UsageForALineWithoutTargetOrSeparator) {
  for (const std::string& line :
       {std::string("print.prn lpt1"), "print.prn" + kFF + "  ", "print.prn" + kFF + ":"}) {
    // A new console for each line starts its clock at 0, which the check on Now() relies on.
    pc::HeadlessConsole console;
    console.SetFiles(&files());
    // Put and At count from 0, unlike TextAt and AttrAt; the same cell is read back below and must
    // have become a blank in 0Fh.
    console.screen().Put(40, 10, 'Z', 0x4E);  // what the caller left goes
    EXPECT_EQ(pqs::PqsOutMain(console, {line}, printer_), pqs::kExitUsage);
    pc::Screen& s = console.screen();
    EXPECT_EQ(s.RowText(0), pqs::Padded(" Tavix PQS_Out Printer Redirector  v2.06  ", 80));
    EXPECT_EQ(s.RowText(1), pqs::Padded("   must be run from an PQS-created EXE  ", 80));
    // The colour runs exactly as long as the banner's text with its trailing blanks, 42 cells here
    // and 40 on the second row, so column 43 already has the screen's plain 0Fh.
    EXPECT_TRUE(SpanAttr(s, 1, 1, 42, 0x1F));
    EXPECT_TRUE(SpanAttr(s, 1, 2, 40, 0x0E));
    EXPECT_EQ(AttrAt(s, 43, 1), 0x0F);
    EXPECT_EQ(s.At(40, 10), (pc::Cell{' ', 0x0F}));
    EXPECT_EQ(s.CursorCol(), 0);
    EXPECT_EQ(s.CursorRow(), 2);
    EXPECT_TRUE(s.CursorVisible());
    EXPECT_EQ(console.Now(), 90u);  // 5 seconds
  }
  // printer_ is shared by the three runs, so one check after the loop covers them all: a usage
  // error ends before a target is created.
  EXPECT_TRUE(printer_.created.empty());
}

// Only the frame is drawn over what the caller left: every other cell stays
// the terminal's, during the copy and after it, whatever the outcome.
TEST_F(PqsOut, DrawsOnlyItsFrameOverTheCallersScreen) {
  struct Case {
    const char* name;
    const char* print_file;
    int refusals;
    const char* keys;
    int code;
  };
  const Case cases[] = {
      {"completed", "print.prn", 0, "", 0},
      {"file not found", "missing.prn", 0, "", 1},
      {"cancelled at the prompt", "print.prn", -1, "Y", 1},
  };
  WriteFile("print.prn", Pattern(5000));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc::HeadlessConsole console;
    console.SetFiles(&files());
    FakePrinter printer;
    printer.refusals = c.refusals;
    console.Type(c.keys);
    // Recording has to be on before the run, or only the final screen could be checked and a stray
    // cell drawn during the copy and later restored would go unnoticed.
    console.RecordScreens(true);
    EXPECT_EQ(pqs::PqsOutMain(console, {std::string(c.print_file) + kFF + "OUT.TXT"}, printer),
              c.code);
    std::vector<const pc::Screen*> screens = {&console.screen()};
    for (const auto& shot : console.RecordedScreens()) screens.push_back(&shot.screen);
    for (const pc::Screen* s : screens) {
      for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
          // Three rows of 61 columns, counted from 1. A cell is foreign as long as the program has
          // not drawn it, so the flag must be the exact opposite of lying in the frame.
          bool frame = row >= 17 && row <= 19 && col >= 10 && col <= 70;
          // ASSERT stops at the first wrong cell; a screen has 2000 of them and each could fail
          // otherwise.
          ASSERT_EQ(s->At(col - 1, row - 1).foreign, !frame) << "column " << col << ", row " << row;
        }
      }
    }
  }
}

TEST_F(PqsOut, FileTargetCopiedInChunksByLength) {
  struct Case {
    size_t length;
    size_t chunk;
  };
  // The lengths sit on both sides of each step in the chunk size: up to 999 bytes go in 16s, from
  // 1000 in 128s, from 10000 in 1024s and from 100000 in 2048s.
  for (Case c : {Case{999, 16}, Case{1000, 128}, Case{9999, 128}, Case{10000, 1024},
                 Case{99999, 1024}, Case{100000, 2048}}) {
    SCOPED_TRACE(c.length);
    std::string bytes = Pattern(c.length);
    WriteFile("print.prn", bytes);
    FakePrinter printer;
    pc::HeadlessConsole console;
    console.SetFiles(&files());
    EXPECT_EQ(pqs::PqsOutMain(console, {"print.prn" + kFF + "OUT.TXT"}, printer), 0);
    EXPECT_EQ(printer.created, std::vector<std::string>{"OUT.TXT"});
    // Compared inside ASSERT_TRUE so that a failure prints the size and not up to 100000 binary
    // bytes.
    ASSERT_TRUE(printer.taken == bytes) << printer.taken.size();
    size_t whole = c.length / c.chunk;
    // A remainder goes out as one short write: 999 bytes in chunks of 16 make 62 whole ones, 992
    // bytes, and a last one of 7, so 63 writes.
    ASSERT_EQ(printer.asked.size(), whole + (c.length % c.chunk ? 1 : 0));
    for (size_t i = 0; i < whole; ++i) ASSERT_EQ(printer.asked[i], c.chunk);
    // The clock runs 18 ticks to the second and the copy itself takes none of them, so any extra
    // wait would show here.
    EXPECT_EQ(console.Now(), 18u);  // the closing second
  }
}

TEST_F(PqsOut, RealFileTargetCreatedAnewHoldsThePrintFile) {
  for (size_t length : {size_t{999}, size_t{1000}, size_t{100000}}) {
    std::string bytes = Pattern(length);
    WriteFile("print.prn", bytes);
    // Longer than the longest print file, so a target opened without being emptied would keep a
    // tail of x's and fail the comparison.
    WriteFile("OUT.TXT", std::string(300000, 'x'));  // an older, longer output
    pc::HeadlessConsole console;
    console.SetFiles(&files());
    EXPECT_EQ(pqs::PqsOutMain(console, pc::Settings{}, {"print.prn" + kFF + "OUT.TXT"}), 0);
    EXPECT_TRUE(ReadFile("OUT.TXT") == bytes) << length;
    EXPECT_TRUE(ReadFile("print.prn") == bytes);
  }
}

TEST_F(PqsOut, EmptyPrintFileShowsTheFrameAndSendsNothing) {
  WriteFile("print.prn", "");
  EXPECT_EQ(Run({"print.prn" + kFF + "OUT.TXT"}), 0);
  EXPECT_TRUE(printer_.asked.empty());
  EXPECT_EQ(console_.Now(), 18u);
  pc::Screen& s = screen();
  EXPECT_EQ(TextAt(s, 10, 17, 61), "\xDA" + std::string(59, '\xC4') + " ");
  // One edge, 23 characters of text, the dot, 35 blanks and the other edge make the 61 cells; the
  // dot therefore stands in column 10 + 1 + 23 = 34, where the attribute is checked below.
  EXPECT_EQ(TextAt(s, 10, 18, 61),
            "\xB3  Attempting to print..\xDC" + std::string(35, ' ') + "\xBA");
  EXPECT_EQ(TextAt(s, 10, 19, 61), " " + std::string(59, '\xCD') + "\xBC");
  EXPECT_TRUE(SpanAttr(s, 10, 17, 61, 0x7F));
  EXPECT_EQ(AttrAt(s, 10, 18), 0x7F);
  EXPECT_TRUE(SpanAttr(s, 11, 18, 23, 0x70));
  // F0h is the row's 70h with the blink bit, 80h, set.
  EXPECT_EQ(AttrAt(s, 34, 18), 0xF0);
  EXPECT_TRUE(SpanAttr(s, 35, 18, 36, 0x70));
  EXPECT_TRUE(SpanAttr(s, 10, 19, 61, 0x70));
  EXPECT_TRUE(s.Blinking());
}

TEST_F(PqsOut, BarAndPercentage) {
  struct Case {
    int percent;
    size_t full;
  };
  // A bar cell stands for two percent, rounded down: 1% fills none, 99% fills 49, and only 100%
  // fills the last.
  for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{50, 25}, Case{99, 49}, Case{100, 50}}) {
    pc::Screen s;
    pqs::Frame frame(s);
    frame.Draw();
    frame.DrawProgress(c.percent);
    std::string pct = std::to_string(c.percent) + "%";
    EXPECT_EQ(TextAt(s, 12, 18, 50),
              std::string(c.full, '\xDB') + std::string(50 - c.full, '\xB1'));
    EXPECT_TRUE(SpanAttr(s, 12, 18, 50, 0x71));
    // The blank after the sign is part of the check, since the number's width changes from two to
    // four cells.
    EXPECT_EQ(TextAt(s, 64, 18, pct.size() + 1), pct + " ");
    EXPECT_TRUE(SpanAttr(s, 64, 18, static_cast<int>(pct.size()), 0x70));
  }
  // The percentage counts from the next byte to read and stops at 100.
  EXPECT_EQ(pqs::Percentage(17, 999), 1);
  // After 62 chunks of 16 the next byte is number 993, and 99300 / 999 is 99.4, rounded down to
  // 99.
  EXPECT_EQ(pqs::Percentage(993, 999), 99);
  EXPECT_EQ(pqs::Percentage(1000, 999), 100);
  EXPECT_EQ(pqs::Percentage(2049, 100000), 2);
  EXPECT_EQ(pqs::Percentage(int64_t{3} << 31, int64_t{3} << 31), 100);  // no 32-bit overflow
}

TEST_F(PqsOut, FinishedCopyShowsAFullBar) {
  WriteFile("print.prn", Pattern(5000));
  EXPECT_EQ(Run({"print.prn" + kFF + "OUT.TXT"}), 0);
  EXPECT_EQ(Row18(12, 50), std::string(50, '\xDB'));
  EXPECT_EQ(Row18(64, 4), "100%");
  EXPECT_EQ(AttrAt(screen(), 34, 18), 0x71);  // the bar covers the blinking dot
}

TEST_F(PqsOut, CursorComesBackOnlyWithMemoryToSpare) {
  WriteFile("print.prn", "x");
  // The two values straddle the limit: at exactly 400000 bytes free the cursor stays hidden, one
  // byte more brings it back.
  for (int64_t free : {int64_t{400000}, int64_t{400001}}) {
    pc::HeadlessConsole console;
    console.SetFiles(&files());
    console.fake_system().largest_free_block = free;
    pqs::PqsOutMain(console, {"print.prn" + kFF + "OUT.TXT"}, printer_);
    EXPECT_EQ(console.screen().CursorVisible(), free > 400000);
  }
}

TEST_F(PqsOut, OpeningFailuresNameWhatFailed) {
  WriteFile("print.prn", "abc");
  struct Case {
    std::string line;
    bool create_fails, open_fails;
    std::string label;
    std::string name;
    // The column where the name starts, counted from 1: the labels begin in column 12, so 15
    // characters and a blank put the name at 28, and the 16 of "can't output to:" put it at 29.
    int col;
    std::string shown{};  // the name's cells, when they differ from its bytes
  };
  const Case cases[] = {
      {"missing.prn" + kFF + "OUT.TXT", false, false, "file not found:", "missing.prn", 28},
      {kFF + "OUT.TXT", false, false, "file not found:", "", 28},
      {".." + kFF + "OUT.TXT", false, false, "file not found:", "..", 28},  // a folder
      {"print.prn" + kFF + "OUT.TXT", true, false, "  can't create:", "OUT.TXT", 28},
      {"print.prn" + kFF + "OUT.TXT", false, true, "can't output to:", "OUT.TXT", 29},
      {"print.prn" + kFF + "Lpt2:", false, true, "can't output to:", "Lpt2", 29},
      // A UTF-8 name shows its letters in their CP437 glyphs (ä is 84h), a
      // name in any other encoding shows its bytes as they are.
      {"Rechnung-M\xc3\xa4rz.prn" + kFF + "OUT.TXT", false, false,
       "file not found:", "Rechnung-M\xc3\xa4rz.prn", 28, "Rechnung-M\x84rz.prn"},
      {"Rechnung-M\x84rz.prn" + kFF + "OUT.TXT", false, false,
       "file not found:", "Rechnung-M\x84rz.prn", 28},
      {"print.prn" + kFF +
           "Br\xc3\xbc"
           "cke\xe2\x80\x99s \xe2\x82\xac.txt",
       true, false, "  can't create:",
       "Br\xc3\xbc"
       "cke\xe2\x80\x99s \xe2\x82\xac.txt",
       28,
       "Br\x81"
       "cke's \xfe.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    pc::HeadlessConsole console;
    console.SetFiles(&files());
    FakePrinter printer;
    printer.create_fails = c.create_fails;
    printer.open_fails = c.open_fails;
    EXPECT_EQ(pqs::PqsOutMain(console, {c.line}, printer), 1);
    pc::Screen& s = console.screen();
    // Lengths and colours are measured on the cells shown, not on the name's bytes: the UTF-8 ä is
    // two bytes but one cell, and a colour run sized by bytes would be one too long.
    const std::string& shown = c.shown.empty() ? c.name : c.shown;
    std::string row = pqs::Padded(c.label, 58);
    // The message area is 58 cells from column 12, so col - 12 is the name's offset in it; column
    // 70 after it must still hold the frame's edge.
    row.replace(static_cast<size_t>(c.col - 12), shown.size(), shown);
    EXPECT_EQ(TextAt(s, 12, 18, 58), row);
    EXPECT_TRUE(SpanAttr(s, 12, 18, c.col - 12, 0x70));
    EXPECT_TRUE(SpanAttr(s, c.col, 18, static_cast<int>(shown.size()), 0x74));
    // The name's colour must end with its last cell. With the empty name this looks at column 28
    // itself.
    EXPECT_EQ(AttrAt(s, c.col + static_cast<int>(shown.size()), 18), 0x70);
    EXPECT_EQ(TextAt(s, 70, 18, 1), "\xBA");
    EXPECT_EQ(console.Now(), 90u);
    EXPECT_TRUE(printer.asked.empty());
  }
}

TEST_F(PqsOut, TargetThatIsThePrintFileIsNotEmptied) {
  WriteFile("print.prn", "keep me");
  // Needs RunReal: the printer in memory opens no file and could not empty one.
  EXPECT_EQ(RunReal({"print.prn" + kFF + "print.prn"}), 1);
  EXPECT_EQ(Row18(12, 15), "  can't create:");
  EXPECT_EQ(ReadFile("print.prn"), "keep me");
}

// A link planted under the target's name is not followed: what it points
// to stays as it is (as root in a folder others may write, it could be any
// file).
TEST_F(PqsOut, ALinkPlantedAtTheTargetIsNotFollowed) {
  WriteFile("print.prn", "the job");
  WriteFile("victim", "precious");
  // The link's text is resolved from the folder the link lies in, so the bare name points at the
  // victim beside it.
  ASSERT_EQ(symlink("victim", scratch_.Full("OUT.TXT").c_str()), 0);
  EXPECT_EQ(RunReal({"print.prn" + kFF + "OUT.TXT"}), 1);
  EXPECT_EQ(Row18(12, 15), "  can't create:");
  EXPECT_EQ(ReadFile("victim"), "precious");
}

// The target is made under its name as it came: a file whose name differs
// only in case is another file and stays as it is.
TEST_F(PqsOut, TargetInAnotherCaseIsAFileOfItsOwn) {
  const struct {
    const char* print_file;
    const char* neighbour;
    const char* target;
  } cases[] = {
      {"job.prn", "notes", "NOTES"},
      {"print.prn", "print.prn", "PRINT.PRN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    WriteFile(c.print_file, "the job");
    // In the second row the neighbour is the print file itself and must keep the job's bytes, or
    // the copy would carry the wrong text.
    if (std::string(c.neighbour) != c.print_file) WriteFile(c.neighbour, "my notes");
    const std::string before = ReadFile(c.neighbour);
    EXPECT_EQ(RunReal({c.print_file + kFF + c.target}), 0);
    EXPECT_EQ(ReadFile(c.neighbour), before);
    EXPECT_EQ(ReadFile(c.target), "the job");
  }
}

TEST_F(PqsOut, RefusedWritesPromptAndRetryTheSameChunk) {
  std::string bytes = Pattern(3000);  // chunks of 128
  WriteFile("print.prn", bytes);
  // Calls 0, 1 and 2 are refused and call 3 is taken, which is why asked[3] below must repeat the
  // size of asked[0].
  printer_.refusals = 3;
  bool prompt_seen = false;
  // Runs at the start of a write, so at call 2 the screen still shows what the earlier refusals
  // put there. Checking after the run would be too late, as the bar has replaced the prompt by
  // then.
  printer_.before_write = [&](size_t call) {
    if (call == 2) {
      prompt_seen = Row18(12, 50) == " Printer is not accepting characters . . . . Quit?" &&
                    SpanAttr(screen(), 12, 18, 50, 0x9E);
    }
  };
  console_.Type("Nn ");  // nothing but Y, y or Esc gives up
  EXPECT_EQ(Run({"print.prn" + kFF + "OUT.TXT"}), 0);
  EXPECT_TRUE(prompt_seen);
  // Equality shows that the refused chunk was neither skipped nor sent twice.
  EXPECT_TRUE(printer_.taken == bytes) << printer_.taken.size();
  EXPECT_EQ(printer_.asked[0], 128u);
  EXPECT_EQ(printer_.asked[3], 128u);
  EXPECT_EQ(Row18(12, 50), std::string(50, '\xDB'));  // the frame came back
}

TEST_F(PqsOut, CancelAtThePrompt) {
  WriteFile("print.prn", Pattern(3000));
  for (const std::string key : {"Y", "y", "{Esc}"}) {
    pc::HeadlessConsole console;
    console.SetFiles(&files());
    FakePrinter printer;
    printer.refusals = -1;
    // The key comes while the prompt is up, after one N was thrown away.
    console.Type("N");
    // Typed just before the fourth write, which is refused as well; the program then reads the key
    // and gives up, so exactly four writes are counted.
    printer.before_write = [&](size_t call) {
      if (call == 3) console.Type(key);
    };
    EXPECT_EQ(pqs::PqsOutMain(console, {"print.prn" + kFF + "OUT.TXT"}, printer), 1);
    EXPECT_EQ(printer.asked.size(), 4u);
    EXPECT_TRUE(printer.taken.empty());
    EXPECT_EQ(TextAt(console.screen(), 12, 18, 50),
              pqs::Padded(" Output has been cancelled . . .", 50));
    EXPECT_TRUE(SpanAttr(console.screen(), 12, 18, 50, 0x8F));
    // Two seconds at 18 ticks each; the tries at the prompt add nothing to the clock.
    EXPECT_EQ(console.Now(), 36u);
  }
}

TEST_F(PqsOut, KeysDuringTheCopy) {
  std::string bytes = Pattern(3000);
  WriteFile("print.prn", bytes);
  struct Case {
    std::string keys;
    int code;
  };
  // F1 and an ordinary letter leave the copy running, while the other special keys here stop it.
  // In "x{F1}" both keys are passed over.
  for (const Case& c : {Case{"{F1}", 0}, Case{"x{F1}", 0}, Case{"{Up}", 1}, Case{"{F2}", 1},
                        Case{"{Esc}", 1}, Case{"{F12}", 1}}) {
    SCOPED_TRACE(c.keys);
    pc::HeadlessConsole console;
    console.SetFiles(&files());
    FakePrinter printer;
    // Typed before the start, so the key is already waiting when the first chunk goes out.
    console.Type(c.keys);
    EXPECT_EQ(pqs::PqsOutMain(console, {"print.prn" + kFF + "OUT.TXT"}, printer), c.code);
    pc::Screen& s = console.screen();
    if (c.code == 0) {
      EXPECT_TRUE(printer.taken == bytes) << printer.taken.size();
      continue;
    }
    // The chunk in hand went out, then one form feed.
    EXPECT_TRUE(printer.taken == bytes.substr(0, 128) + "\x0C") << printer.taken.size();
    EXPECT_EQ(TextAt(s, 12, 18, 50), pqs::Padded(std::string(19, ' ') + "Interrupted", 50));
    EXPECT_TRUE(SpanAttr(s, 12, 18, 50, 0x8F));
    EXPECT_EQ(console.Now(), 36u);
  }
}

}  // namespace
