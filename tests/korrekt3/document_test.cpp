// The document pass on real files in a scratch folder: the bytes written,
// the replacements, the context display, and the document kept safe on
// every failure. Word decisions come from a table instead of the dialog.
#include "korrekt3/run/document.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "korrekt3/dialog/dialog.h"
#include "korrekt3/run/korrekt3.h"
#include "korrekt3/run/names.h"
#include "korrekt3/run/session.h"
#include "pc/headless/headless.h"
#include "tests/korrekt3/fixtures.h"

namespace korrekt3 {
namespace {

std::string ReadPath(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WritePath(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Repeat(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

bool PathExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

mode_t PathMode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// What the user decides about one word.
struct Decision {
  uint16_t flags;
  std::string replacement;
};

// A word check's answers: the word accepted, or the user's decision.
Verdict Accepted() { return Verdict{true, 0, {}}; }
Verdict Decided(uint16_t flags, std::string replacement = {}) {
  return Verdict{false, flags, std::move(replacement)};
}

// A fresh scratch folder, a headless console on its files and a session.
class DocumentPass : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());
    console.SetFiles(&folder_.files());
  }

  // The test's own reach into the folder: names relative to it.
  std::string At(const std::string& name) const { return folder_.Full(name); }
  std::string ReadBytes(const std::string& name) const { return ReadPath(At(name)); }
  void WriteBytes(const std::string& name, const std::string& bytes) const {
    WritePath(At(name), bytes);
  }
  bool Exists(const std::string& name) const { return PathExists(At(name)); }
  mode_t ModeOf(const std::string& name) const { return PathMode(At(name)); }

  // Runs the pass on name; words not in the table are accepted. A word in
  // the table gets the dialog's part: the context is drawn, then the
  // decision is returned.
  bool Run(const std::string& name, const std::map<std::string, Decision>& table = {}) {
    seen.clear();
    s.InputName = name;
    return CheckDocument(s, [&](Session& session, std::string_view word) {
      seen.emplace_back(word);
      auto it = table.find(std::string(word));
      if (it == table.end()) return Accepted();
      ShowContext(session);
      return Decided(it->second.flags, it->second.replacement);
    });
  }

  std::string Screen() { return console.screen().DumpText(); }

  testing::ScratchFolder folder_;
  pc::HeadlessConsole console;
  Session s{console};
  std::vector<std::string> seen;
};

TEST_F(DocumentPass, WritesEveryByteAsItCameOrTheDosForm) {
  const std::string k241(241, 'x'), good47 = Repeat("good ", 47);
  struct Case {
    const char* what;
    std::string in, kept, dos;
  } cases[] = {
      {"empty", "", "", ""},
      {"CR LF", "one\r\ntwo\r\n", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
      {"LF only", "one\ntwo\n", "one\ntwo\n", "one\r\ntwo\r\n"},
      {"lone CRs", "o\rne\r\r\n", "o\rne\r\r\n", "one\r\n"},
      {"no last line end", "one\ntwo", "one\ntwo", "one\r\ntwo\r\n"},
      {"mixed ends and control bytes", "a\r\n\tb\x01\x7F\n\rc\xFF", "a\r\n\tb\x01\x7F\n\rc\xFF",
       "a\r\n\tb\x01\x7F\r\nc\xFF\r\n"},
      {"26 at a line start ends the text; what follows is kept as it is",
       "one\n\x1A"
       "two\n",
       "one\n\x1A"
       "two\n",
       "one\r\n\x1A"
       "two\n"},
      {"26 as the file's last byte", "one\n\x1A", "one\n\x1A", "one\r\n"},
      {"26 inside a line",
       "on\x1A"
       "e\n",
       "on\x1A"
       "e\n",
       "on\r\ne\r\n"},
      {"241 characters and CR LF: no empty line", k241 + "\r\n", k241 + "\r\n", k241 + "\r\n"},
      {"a long line, cut between words for the DOS form", good47 + "wonderful news.\n",
       good47 + "wonderful news.\n", good47 + "\r\nwonderful news.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (LineEnds ends : {LineEnds::AsRead, LineEnds::CrLf}) {
      s.Pass.Settings.line_ends = ends;
      WriteBytes("doc.txt", c.in);
      ASSERT_TRUE(Run("doc.txt"));
      EXPECT_EQ(ReadBytes("doc.txt"), ends == LineEnds::AsRead ? c.kept : c.dos);
      EXPECT_EQ(ReadBytes("doc.BAK"), c.in);
      EXPECT_FALSE(Exists("doc.T$P"));
    }
  }
}

// Lines longer than the ring's lines are checked in pieces that never end
// inside a word, and written back whole.
TEST_F(DocumentPass, ChecksALongLineWithoutCuttingAWord) {
  const std::string good47 = Repeat("good ", 47);
  // "wonderfull" stands across character 241 (it starts at 235).
  const std::string paragraph300 = good47 + "wonderfull news " + Repeat("fine ", 9) + "end.";
  // Every 241 characters from 239 on, "teh" stands across the place where
  // the piece is full; each piece then holds 239 characters.
  std::string paragraph5000 = " " + Repeat("a ", 119);
  while (paragraph5000.size() < 5000) paragraph5000 += "teh" + Repeat(" a", 117) + "  ";
  struct Case {
    const char* what;
    LineEnds ends;
    std::string in;
    std::map<std::string, Decision> table;
    std::string out;
  } cases[] = {
      {"300 characters, the misspelling across the cut",
       LineEnds::AsRead,
       paragraph300 + "\n",
       {{"wonderfull", {FlagChosen, "wonderful"}}},
       good47 + "wonderful news " + Repeat("fine ", 9) + "end.\n"},
      {"the same in the DOS form",
       LineEnds::CrLf,
       paragraph300 + "\n",
       {{"wonderfull", {FlagChosen, "wonderful"}}},
       good47 + "\r\nwonderful news " + Repeat("fine ", 9) + "end.\r\n"},
      {"5,000 characters, a misspelling at every cut",
       LineEnds::AsRead,
       paragraph5000 + "\r\n",
       {{"teh", {FlagTyped, "the"}}},
       ReplaceAll(paragraph5000, "teh", "the") + "\r\n"},
      {"no line end at all",
       LineEnds::AsRead,
       paragraph5000,
       {{"teh", {FlagTyped, "th"}}},
       ReplaceAll(paragraph5000, "teh", "th")},
      // The line is written back whole: its pieces' lengths are no limit.
      {"a replacement past 239 characters of its piece is made",
       LineEnds::AsRead,
       paragraph5000,
       {{"teh", {FlagTyped, "thee"}}},
       ReplaceAll(paragraph5000, "teh", "thee")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    s.Pass.Settings.line_ends = c.ends;
    WriteBytes("doc.txt", c.in);
    ASSERT_TRUE(Run("doc.txt", c.table));
    EXPECT_EQ(ReadBytes("doc.txt"), c.out);
    // Only whole words were asked about.
    std::string words;
    for (const std::string& w : seen) words += w + " ";
    EXPECT_EQ(words.find(" ful "), std::string::npos);
    EXPECT_EQ(words.find("wonder "), std::string::npos);
    EXPECT_EQ(words.find(" eh "), std::string::npos);
    EXPECT_EQ(words.find(" te "), std::string::npos);
  }
}

TEST_F(DocumentPass, PutsTheChosenWordsIn) {
  const uint16_t typed = FlagTyped, chosen = FlagChosen;
  struct Case {
    const char* what;
    std::string in;
    std::map<std::string, Decision> table;
    std::string out;
    std::vector<std::string> seen;
  } cases[] = {
      {"words as cut",
       "don't 'tis dogs' e-mail caf\xE9",
       {},
       "don't 'tis dogs' e-mail caf\xE9",
       {"don't", "tis", "dogs'", "e", "mail", "caf"}},
      {"longer, shorter, and the text put in is not checked",
       "teh dgos sat\n",
       {{"teh", {chosen, "the"}}, {"dgos", {typed, "dogs dogs"}}, {"dogs", {typed, "X"}}},
       "the dogs dogs sat\n",
       {"teh", "dgos", "sat"}},
      {"shorter", "abcdef g\n", {{"abcdef", {typed, "ab"}}}, "ab g\n", {"abcdef", "g"}},
      {"ignored, added and passed by stay",
       "aa bb cc\n",
       {{"aa", {FlagIgnore, ""}}, {"bb", {FlagAdd, ""}}, {"cc", {FlagBypass, ""}}},
       "aa bb cc\n",
       {"aa", "bb", "cc"}},
      {"no flag at all (an error was shown) goes on",
       "aa bb\n",
       {{"aa", {0, ""}}},
       "aa bb\n",
       {"aa", "bb"}},
      {"Exit at the first word: the rest is copied unchecked",
       "one bad two\nbad x\n\x1A"
       "tail",
       {{"bad", {FlagExit, "good"}}},
       "one bad two\nbad x\n\x1A"
       "tail",
       {"one", "bad"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("doc.txt", c.in);
    ASSERT_TRUE(Run("doc.txt", c.table));
    EXPECT_EQ(ReadBytes("doc.txt"), c.out);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(ReadBytes("doc.BAK"), c.in);
  }
}

// Only the DOS form, where every piece is a line of its own, keeps lines to
// 239 characters; a replacement it does not make is told under the context
// lines at the next dialog and counted.
TEST_F(DocumentPass, OnlyTheDosFormKeepsALineTo239Characters) {
  // 2 + 1 + pad + 1 + 2 characters; "ab" gets a replacement 4 longer.
  struct Case {
    size_t pad;
    LineEnds ends;
    bool replaced;
  } cases[] = {{229, LineEnds::CrLf, true},
               {230, LineEnds::CrLf, false},
               {229, LineEnds::AsRead, true},
               {230, LineEnds::AsRead, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pad << (c.ends == LineEnds::CrLf ? " crlf" : ""));
    const std::string pad(c.pad, '-');
    WriteBytes("doc.txt", "ab " + pad + " cd\n");
    // One pass a session, as in a run.
    pc::HeadlessConsole fresh;
    fresh.SetFiles(&folder_.files());
    Session one(fresh);
    one.Pass.Settings.line_ends = c.ends;
    one.InputName = "doc.txt";
    std::string at_cd;
    ASSERT_TRUE(CheckDocument(one, [&](Session& session, std::string_view word) {
      ShowContext(session);
      if (word == "ab") return Decided(FlagTyped, "abcdef");
      at_cd = fresh.screen().RowText(session.CurrentLineRow);  // the row under the line
      return Decided(FlagTyped, "CD");
    }));
    const std::string end = c.ends == LineEnds::CrLf ? "\r\n" : "\n";
    EXPECT_EQ(ReadBytes("doc.txt"),
              std::string(c.replaced ? "abcdef " : "ab ").append(pad).append(" CD").append(end));
    EXPECT_EQ(one.Pass.not_replaced, c.replaced ? 0u : 1u);
    EXPECT_EQ(at_cd.find("  Not replaced: the line would pass 239 characters (DOS line ends)."),
              c.replaced ? std::string::npos : 0u)
        << at_cd;
  }
}

// The sweep that found the drop: a word lengthened or shortened at every
// place from 16 characters before a piece's end to one after it.
TEST_F(DocumentPass, EveryReplacementIsMadeWhereverThePieceEnds) {
  for (int start = 225; start < 243; ++start) {
    for (const char* replacement : {"software", "softw"}) {
      SCOPED_TRACE(::testing::Message() << start << " " << replacement);
      const std::string filler = (start % 2 ? " " : "") + Repeat("a ", start / 2);
      const std::string line = filler + "sofware" + Repeat(" a", 150) + " sofware end";
      WriteBytes("doc.txt", line + "\nsofware\n");
      ASSERT_TRUE(Run("doc.txt", {{"sofware", {FlagTyped, replacement}}}));
      EXPECT_EQ(ReadBytes("doc.txt"),
                ReplaceAll(line, "sofware", replacement) + "\n" + replacement + "\n");
      EXPECT_EQ(s.Pass.not_replaced, 0u);
    }
  }
}

TEST_F(DocumentPass, RefusesItsOwnBackupAndTemporaryNames) {
  for (const char* name : {"doc.BAK", "doc.bak", "DOC.T$P", "x.t$P"}) {
    SCOPED_TRACE(name);
    WriteBytes(name, "teh\n");
    EXPECT_FALSE(Run(name, {{"teh", {FlagTyped, "the"}}}));
    EXPECT_EQ(ReadBytes(name), "teh\n");
    EXPECT_TRUE(seen.empty());
    EXPECT_NE(Screen().find("Can not check a file named *.BAK or *.T$P: "), std::string::npos);
    ASSERT_EQ(unlink(At(name).c_str()), 0);
    EXPECT_EQ(system(("test -z \"$(ls -A '" + folder_.Path() + "')\"").c_str()), 0)
        << "nothing else was written";
  }
  // A link of such a name to a plain document would be deleted by the pass.
  WriteBytes("doc.txt", "teh\n");
  ASSERT_EQ(symlink("doc.txt", At("link.BAK").c_str()), 0);
  EXPECT_FALSE(Run("link.BAK", {{"teh", {FlagTyped, "the"}}}));
  EXPECT_EQ(ReadBytes("link.BAK"), "teh\n");
  EXPECT_FALSE(Exists("doc.T$P"));
}

TEST(ChangeExtension, CutsInTheFilesOwnName) {
  struct Case {
    const char *name, *ext, *out;
  } cases[] = {
      {"letter.txt", ".T$P", "letter.T$P"},
      {"LETTER", ".BAK", "LETTER.BAK"},
      {"a.b.c", ".BAK", "a.b.BAK"},
      {"../TEXT", ".T$P", "../TEXT.T$P"},
      {"my.docs/letter", ".BAK", "my.docs/letter.BAK"},
      {"./letter", ".BAK", "./letter.BAK"},
      {".profile", ".BAK", ".profile.BAK"},
      {"dir/.x.txt", ".T$P", "dir/.x.T$P"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangeExtension(c.name, c.ext), c.out) << c.name;
  EXPECT_TRUE(HasPassExtension("a/x.Bak"));
  EXPECT_FALSE(HasPassExtension("x.BAK/letter"));
  EXPECT_FALSE(HasPassExtension(".bak"));
}

TEST_F(DocumentPass, WorksOnTheFileTheNameFinds) {
  struct Case {
    const char *file, *given, *backup;
  } cases[] = {
      {"old.BAK/letter", "old.BAK/letter", "old.BAK/letter.BAK"},  // a dot in the folder part
      {"old.BAK/letter", "./old.BAK/letter", "old.BAK/letter.BAK"},
      {"letter.txt", "LETTER.TXT", "letter.BAK"},  // matched ignoring case
  };
  mkdir(At("old.BAK").c_str(), 0755);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    WriteBytes(c.file, "teh\n");
    ASSERT_TRUE(Run(c.given, {{"teh", {FlagTyped, "the"}}}));
    EXPECT_EQ(ReadBytes(c.file), "the\n");
    EXPECT_EQ(ReadBytes(c.backup), "teh\n");
  }
}

TEST_F(DocumentPass, ReplacesAPlantedLinkInsteadOfFollowingIt) {
  WriteBytes("victim", "precious\n");
  ASSERT_EQ(symlink("victim", At("doc.T$P").c_str()), 0);
  WriteBytes("doc.txt", "teh\n");
  ASSERT_TRUE(Run("doc.txt", {{"teh", {FlagTyped, "the"}}}));
  EXPECT_EQ(ReadBytes("victim"), "precious\n");
  EXPECT_EQ(ReadBytes("doc.txt"), "the\n");
  EXPECT_FALSE(Exists("doc.T$P"));
}

TEST_F(DocumentPass, CorrectsTheFileALinkPointsTo) {
  ASSERT_EQ(mkdir(At("real").c_str(), 0755), 0);
  WriteBytes("real/doc.txt", "teh\n");
  ASSERT_EQ(symlink("real/doc.txt", At("link.txt").c_str()), 0);
  ASSERT_TRUE(Run("link.txt", {{"teh", {FlagTyped, "the"}}}));
  struct stat st;
  ASSERT_EQ(lstat(At("link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadBytes("link.txt"), "the\n");
  EXPECT_EQ(ReadBytes("real/doc.BAK"), "teh\n");
  EXPECT_FALSE(Exists("link.BAK"));
}

TEST_F(DocumentPass, KeepsThePermissionBitsFromTheStart) {
  umask(022);
  for (mode_t mode : {0600, 0664}) {
    SCOPED_TRACE(mode);
    WriteBytes("doc.txt", "teh\n");
    ASSERT_EQ(chmod(At("doc.txt").c_str(), mode), 0);
    mode_t during = 0;
    s.InputName = "doc.txt";
    ASSERT_TRUE(CheckDocument(s, [&](Session&, std::string_view) {
      during = ModeOf("doc.T$P");
      return Accepted();
    }));
    EXPECT_EQ(during, mode);
    EXPECT_EQ(ModeOf("doc.txt"), mode);
  }
}

// Each failure shows its message and leaves the input as it was.
TEST_F(DocumentPass, FailuresLeaveTheInputAlone) {
  struct Case {
    const char* what;
    const char* name;
    std::function<void()> plant;
    std::string message;
  } cases[] = {
      {"missing input", "none.txt", [] {}, "Can not open the input file: none.txt"},
      {"temporary name taken by a folder", "doc.txt",
       [&] {
         mkdir(At("doc.T$P").c_str(), 0755);
         WriteBytes("doc.T$P/x", "");
       },
       "Can not open the input file: doc.txt"},
      {"input that is no file", "folder", [&] { mkdir(At("folder").c_str(), 0755); },
       "Can not open the input file: folder"},
      {"backup name taken by a folder", "doc.txt",
       [&] {
         mkdir(At("doc.BAK").c_str(), 0755);
         WriteBytes("doc.BAK/x", "");
       },
       "Error Renaming Files."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(system(("rm -rf '" + folder_.Path() + "'/*").c_str()), 0);
    console.screen().Clear(0x07);
    WriteBytes("doc.txt", "teh\n");
    c.plant();
    EXPECT_FALSE(Run(c.name, {{"teh", {FlagTyped, "the"}}}));
    EXPECT_NE(Screen().find(c.message), std::string::npos) << Screen();
    EXPECT_EQ(ReadBytes("doc.txt"), "teh\n");
  }
  // The rename failed after a complete pass: nothing of the run is left.
  EXPECT_FALSE(Exists("doc.T$P"));
}

// Another program saves the document while the dialog is open. Its text
// stays under the name and the old backup stays; the checked text is kept
// whole beside it, and the next run leaves both alone. A touch alone counts
// as a save: the time is all that tells a rewrite of the same size.
TEST_F(DocumentPass, ASaveDuringTheCheckIsNeitherLostNorOverwritten) {
  const struct {
    const char* what;
    std::function<void()> save;
    std::string after;  // the document after the run
  } cases[] = {
      {"a new file renamed over the name",
       [&] {
         WriteBytes("doc.new", "teh newer\n");
         ASSERT_EQ(rename(At("doc.new").c_str(), At("doc.txt").c_str()), 0);
       },
       "teh newer\n"},
      // Shorter, so the pass has read all it reads before the save; a longer
      // text would give it a mix of both to check.
      {"rewritten in place with other bytes", [&] { WriteBytes("doc.txt", "ted"); }, "ted"},
      {"only touched",
       [&] {
         const timespec times[2] = {{1000000000, 0}, {1000000000, 123}};
         ASSERT_EQ(utimensat(AT_FDCWD, At("doc.txt").c_str(), times, 0), 0);
       },
       "teh\n"},
      {"unchanged", [] {}, "the\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(system(("rm -rf '" + folder_.Path() + "'/*").c_str()), 0);
    console.screen().Clear(0x07);
    WriteBytes("doc.txt", "teh\n");
    WriteBytes("doc.BAK", "older\n");
    s.InputName = "doc.txt";
    std::string stop;
    const bool committed = CheckDocument(
        s,
        [&](Session&, std::string_view word) {
          if (word != "teh") return Accepted();
          c.save();
          return Decided(FlagTyped, "the");
        },
        &stop);
    const bool changed = c.after != "the\n";
    EXPECT_EQ(committed, !changed);
    EXPECT_EQ(ReadBytes("doc.txt"), c.after);
    EXPECT_EQ(ReadBytes("doc.BAK"), changed ? "older\n" : "teh\n");
    if (!changed) {
      EXPECT_FALSE(Exists("doc.T$P"));
      continue;
    }
    const std::string message =
        "The input file was changed during the check; the checked text is in: doc.T$P";
    EXPECT_EQ(stop, message);
    EXPECT_NE(Screen().find(message), std::string::npos) << Screen();
    EXPECT_EQ(ReadBytes("doc.T$P"), "the\n");
    EXPECT_EQ(ModeOf("doc.T$P"), ModeOf("doc.txt")) << "ready to take the name";

    EXPECT_FALSE(Run("doc.txt", {{"teh", {FlagTyped, "the"}}}));
    EXPECT_TRUE(seen.empty());
    EXPECT_NE(Screen().find("A text of an earlier check is kept in: doc.T$P"), std::string::npos);
    EXPECT_EQ(ReadBytes("doc.T$P"), "the\n");
    EXPECT_EQ(ReadBytes("doc.txt"), c.after);
    EXPECT_EQ(ReadBytes("doc.BAK"), "older\n");
  }
}

TEST_F(DocumentPass, AUtf8FileNameIsShownACellACharacter) {
  EXPECT_FALSE(Run("Rechnung-M\u00E4rz.txt"));
  EXPECT_NE(Screen().find("Can not open the input file: Rechnung-M\x84rz.txt"), std::string::npos)
      << Screen();
}

TEST_F(DocumentPass, AFullDiskStopsThePassAndKeepsTheInput) {
  std::string doc;
  for (int i = 0; i < 2000; ++i) doc += "line " + std::to_string(i) + "\n";
  WriteBytes("doc.txt", doc);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{4096, 4096};
    signal(SIGXFSZ, SIG_IGN);  // as the program's start-up does
    setrlimit(RLIMIT_FSIZE, &limit);
    s.InputName = "doc.txt";
    bool ok = CheckDocument(s, [](Session&, std::string_view) { return Accepted(); });
    bool told = Screen().find("Error writing the file: doc.T$P") != std::string::npos;
    _exit(!ok && told ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes("doc.txt"), doc);
  EXPECT_FALSE(Exists("doc.BAK"));
}

// The screen row (0-based) of window row r with no window open.
std::string Row(const pc::Screen& screen, int r) { return screen.RowText(r - 1); }

TEST_F(DocumentPass, ShowsTheRecentLinesWithTheWordHighlighted) {
  // Three lines, the last one longer than the 74 characters of the area.
  const std::string third = std::string(80, '.') + "bad" + std::string(17, '.');
  WriteBytes("doc.txt", "first\nsecond\n" + third + "\nafter\n");
  struct Case {
    uint16_t lines;
    std::vector<std::string> rows;  // from row TextTop + 1 = 2
  } cases[] = {
      {1, {third.substr(14, 74)}},
      {10, {"", "", "", "", "", "", "", "first", "second", third.substr(14, 74)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    // One pass a session, as in a run: the bottom line stays open after it.
    pc::HeadlessConsole fresh;
    fresh.SetFiles(&folder_.files());
    Session one(fresh);
    one.Config.ContextLines = c.lines;
    one.InputName = "doc.txt";
    std::string screen;
    ASSERT_TRUE(CheckDocument(one, [&](Session& session, std::string_view word) {
      if (word != "bad") return Accepted();
      EXPECT_NE(session.CheckingWindow, kNoWindow);
      ShowContext(session);
      EXPECT_EQ(session.CheckingWindow, kNoWindow);
      screen = fresh.screen().DumpText();
      return Decided(FlagBypass);
    }));
    const pc::Screen& shown = fresh.screen();
    for (size_t i = 0; i < c.rows.size(); ++i) {
      std::string expected = std::string(2, ' ') + c.rows[i];
      expected.resize(80, ' ');
      EXPECT_EQ(screen.substr((i + 1) * 81, 80), expected) << "row " << i + 2;
    }
    const int row = one.CurrentLineRow;
    EXPECT_EQ(row, 1 + c.lines);
    // The word ends five characters before the area's right edge (column 76).
    for (int col = 69; col <= 71; ++col) EXPECT_EQ(shown.At(col - 1, row - 1).attr, 0x70) << col;
    EXPECT_EQ(shown.At(67, row - 1).attr, 0x1F);
    EXPECT_EQ(shown.At(71, row - 1).attr, 0x1F);
    // Checking went on with the bottom line shown again.
    EXPECT_EQ(Row(shown, 25).substr(0, 14), "  Checking... ");
    EXPECT_EQ(shown.At(2, 24).attr, 0x3F);
  }
}

TEST_F(DocumentPass, ShowsThePieceThatHoldsTheWord) {
  const std::string good47 = Repeat("good ", 47);
  WriteBytes("doc.txt", good47 + "wonderfull news.\n");
  s.Config.ContextLines = 2;
  s.InputName = "doc.txt";
  std::string screen;
  ASSERT_TRUE(CheckDocument(s, [&](Session& session, std::string_view word) {
    if (word != "wonderfull") return Accepted();
    ShowContext(session);
    screen = Screen();
    return Decided(FlagBypass);
  }));
  // Row 2: the piece before, from its start; row 3: the word's own piece.
  EXPECT_EQ(screen.substr(81, 80), "  " + good47.substr(0, 74) + "    ");
  EXPECT_EQ(screen.substr(size_t{2} * 81, 80), "  wonderfull news." + std::string(62, ' '));
  EXPECT_EQ(s.CurrentLineRow, 3);
  for (int col = 2; col < 12; ++col) EXPECT_EQ(console.screen().At(col, 2).attr, 0x70) << col;
  EXPECT_EQ(console.screen().At(12, 2).attr, 0x1F);
}

// A UTF-8 line is shown a cell a character, the word highlighted at its
// character's column.
TEST_F(DocumentPass, ShowsAUtf8LineACellACharacter) {
  WriteBytes("doc.txt", "caf\u00E9 \u201Cwr\u00F6ld\u201D \u65E5\n");
  s.Config.ContextLines = 1;
  s.InputName = "doc.txt";
  std::string screen, shown;
  ASSERT_TRUE(CheckDocument(s, [&](Session& session, std::string_view word) {
    if (word != "wrold") return Accepted();  // looked up without its accent
    ShowContext(session);
    screen = Screen();
    shown = ShownWord(session, word);
    return Decided(FlagBypass);
  }));
  EXPECT_EQ(screen.substr(81, 80), "  caf\x82 \"wr\x94ld\" \xFE" + std::string(64, ' '));
  for (int x = 8; x < 13; ++x) EXPECT_EQ(console.screen().At(x, 1).attr, 0x70) << x;
  EXPECT_EQ(console.screen().At(13, 1).attr, 0x1F);
  // A terminal that draws Unicode shows the quotes themselves; the wide
  // character keeps to one cell as the stand-in.
  EXPECT_EQ(console.screen().RowUtf8(1).find("  caf\u00E9 \u201Cwr\u00F6ld\u201D \u25A0 "), 0u);
  // The dialog shows the word as written.
  EXPECT_EQ(shown, "wr\u00F6ld");
  EXPECT_EQ(ShownWord(s, "other"), "other");
}

// A replacement of as many bytes but more characters still moves the
// columns of the words after it.
TEST_F(DocumentPass, ColumnsFollowAReplacementByCharacters) {
  WriteBytes("doc.txt", "zq\u00E9\u00E9 wrold\n");
  s.InputName = "doc.txt";
  int column = -1;
  ASSERT_TRUE(CheckDocument(s, [&](Session& session, std::string_view word) {
    if (word == "zqee") {
      return Decided(FlagTyped, "zqabcd");
    }
    if (word == "wrold") column = session.Pass.Word.column;
    return Accepted();
  }));
  EXPECT_EQ(ReadBytes("doc.txt"), "zqabcd wrold\n");
  EXPECT_EQ(column, 7);
}

TEST_F(DocumentPass, TheEncodingIsTheDocumentsOrTheSettings) {
  struct Case {
    const char* what;
    std::optional<Encoding> setting;
    std::string in, out;
    std::vector<std::string> seen;
  } cases[] = {
      {"UTF-8 by its bytes",
       std::nullopt,
       "caf\xC3\xA9 teh\n",
       "caf\xC3\xA9 th\xC3\xA9\n",
       {"cafe", "teh"}},
      {"ASCII is UTF-8", std::nullopt, "teh\n", "th\xC3\xA9\n", {"teh"}},
      // The stray byte is a word of its own (e-acute in Windows-1252) and
      // is written back as it came.
      {"UTF-8 with a stray byte stays UTF-8",
       std::nullopt,
       "caf\xC3\xA9 teh \xE9\n",
       "caf\xC3\xA9 th\xC3\xA9 \xE9\n",
       {"cafe", "teh", "e"}},
      {"more stray bytes than UTF-8: code page 437",
       std::nullopt,
       "caf\xC3\xA9 teh \xE9\xE9\n",
       "caf\xC3\xA9 th\x82 \xE9\xE9\n",
       {"caf", "teh"}},
      {"the setting says code page 437",
       Encoding::Cp437,
       "caf\xC3\xA9 teh\n",
       "caf\xC3\xA9 th\x82\n",
       {"caf", "teh"}},
      {"the setting says UTF-8", Encoding::Utf8, "teh \xE9\n", "th\xC3\xA9 \xE9\n", {"teh", "e"}},
      {"the setting says Windows-1252",
       Encoding::Cp1252,
       "caf\xE9 \x93teh\x94\n",
       "caf\xE9 \x93th\xE9\x94\n",
       {"cafe", "teh"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    s.Pass.Settings.encoding = c.setting;
    WriteBytes("doc.txt", c.in);
    // The user types "th" and e-acute.
    ASSERT_TRUE(Run("doc.txt", {{"teh", {FlagTyped, "th\u00E9"}}}));
    EXPECT_EQ(ReadBytes("doc.txt"), c.out);
    EXPECT_EQ(seen, c.seen);
  }
}

// The DOS form of a document by its rules, written out plainly: CRs
// dropped, CR LF after every line, a line cut after 241 characters at the
// last byte that is no letter or apostrophe.
std::string CrLfForm(const std::string& in) {
  const std::string word_bytes = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz'";
  std::string out, line;
  bool in_line = false;  // a byte of this line was read
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    // The end-of-text mark and all after it are kept as they are.
    if (c == '\x1A' && !in_line) return i + 1 < in.size() ? out + in.substr(i) : out;
    if (c == '\r') continue;
    if (c == '\n' || c == '\x1A') {
      out += line + "\r\n";
      line.clear();
      in_line = false;
      continue;
    }
    if (line.size() == 241) {
      size_t cut = line.size();
      if (word_bytes.find(c) != std::string::npos) {
        const size_t last = line.find_last_not_of(word_bytes);
        if (last != std::string::npos) cut = last + 1;
      }
      out += line.substr(0, cut) + "\r\n";
      line.erase(0, cut);
    }
    line += c;
    in_line = true;
  }
  if (in_line) out += line + "\r\n";
  return out;
}

TEST_F(DocumentPass, AnAcceptedDocumentComesOutAsItWasOrInItsDosForm) {
  std::mt19937 random(7);
  const std::string text = "ab' -\xE9\t\x01", ends = "\r\n\n\x1A";
  for (int round = 0; round < 60; ++round) {
    // Line ends from dense (every other byte) to sparse, so runs of them
    // and long lines both occur.
    const auto spread = 2u << (random() % 9);
    std::string doc;
    for (size_t i = 0, size = random() % 3000; i < size; ++i) {
      doc += random() % spread == 0 ? ends[random() % ends.size()] : text[random() % text.size()];
    }
    WriteBytes("doc.txt", doc);
    s.Pass.Settings.line_ends = LineEnds::AsRead;
    ASSERT_TRUE(Run("doc.txt"));
    ASSERT_EQ(ReadBytes("doc.txt"), doc) << "round " << round;
    s.Pass.Settings.line_ends = LineEnds::CrLf;
    ASSERT_TRUE(Run("doc.txt"));
    ASSERT_EQ(ReadBytes("doc.txt"), CrLfForm(doc)) << "round " << round;
  }
}

// Whole runs with the real dictionary and dialog, decided by keys.
// A whole headless run over letter.txt with a dictionary of words: the keys
// answer every dialog and no more, the letter comes out as out and the
// backup holds what went in.
void ExpectWholeRun(const std::vector<std::string>& words, const std::string& in,
                    const std::string& keys, const std::string& out) {
  testing::ScratchFolder folder;
  testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf(words));
  folder.Write("letter.txt", in);
  pc::HeadlessConsole console;
  console.SetFiles(&folder.files());
  ASSERT_TRUE(console.Type(keys));
  EXPECT_EQ(Korrekt3Main(console, folder.Settings(), {"letter.txt"}), 0);
  EXPECT_EQ(console.ExhaustedReads(), 0) << "a dialog more than expected";
  EXPECT_EQ(console.PendingEvents(), 0u);
  EXPECT_EQ(folder.Read("letter.txt"), out);
  EXPECT_EQ(folder.Read("letter.BAK"), in);
}

TEST(DocumentRun, KeysDecideWhatReachesTheFile) {
  const std::string pad228(228, '-'), pad229(229, '-');
  struct Case {
    const char* what;
    std::string in, keys, out;
  } cases[] = {
      {"Exit at the first unrecognised word",
       "star zorp stay\nzorp\n\x1A"
       "blix",
       "E",
       "star zorp stay\nzorp\n\x1A"
       "blix"},
      {"a replacement that reaches 239 characters", "zorp " + pad228 + " blix\n",
       "T{Ctrl+End}stars{Enter}T{Ctrl+End}star{Enter}", "stars " + pad228 + " star\n"},
      {"one that passes 239 as well: the line is written whole", "zorp " + pad229 + " blix\n",
       "T{Ctrl+End}stars{Enter}T{Ctrl+End}star{Enter}", "stars " + pad229 + " star\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectWholeRun({"star", "stay"}, c.in, c.keys, c.out);
  }
}

TEST(DocumentRun, TheDosFormIsASetting) {
  struct Case {
    const char* value;  // nullptr: unset
    std::string out;
  } cases[] = {
      {nullptr, "the\nzorp stay"},
      {"crlf", "the\r\nzorp stay\r\n"},
      {"CRLF", "the\r\nzorp stay\r\n"},
      {"dos", "the\nzorp stay"},  // not a value it knows: as unset
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    pc::Settings settings;
    settings.Set("KORREKT3_LINE_ENDS", c.value);
    testing::ScratchFolder folder;
    testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf({"star", "stay"}));
    folder.Write("letter.txt", "teh\nzorp stay");
    pc::HeadlessConsole console;
    console.SetFiles(&folder.files());
    ASSERT_TRUE(console.Type("T{Ctrl+Home}the{Enter}B"));
    EXPECT_EQ(Korrekt3Main(console, settings, {"letter.txt"}), 0);
    EXPECT_EQ(folder.Read("letter.txt"), c.out);
  }
}

// Whole runs on UTF-8 and code page 437 letters: what the user chose or
// typed is written in the letter's own encoding, the rest as it was.
TEST(DocumentRun, ReplacementsAreWrittenInTheDocumentsEncoding) {
  struct Case {
    const char* what;
    std::string in, keys, out;
  } cases[] = {
      {"typed e-acute in a UTF-8 letter", "The wrold caf\xC3\xA9.\n", "T{Ctrl+Home}w\x82rld{Enter}",
       "The w\xC3\xA9rld caf\xC3\xA9.\n"},
      {"typed e-acute in an ASCII letter", "The wrold.\n", "T{Ctrl+Home}w\x82rld{Enter}",
       "The w\xC3\xA9rld.\n"},
      {"typed e-acute in a code page 437 letter", "The wrold caf\xE9.\n",
       "T{Ctrl+Home}w\x82rld{Enter}", "The w\x82rld caf\xE9.\n"},
      {"a suggestion for a word with U+2019 keeps it", "This does\u2019nt matter.\n", "{Enter}",
       "This doesn\u2019t matter.\n"},
      {"a typed apostrophe in such a word too", "This does\u2019nt matter.\n",
       "T{Ctrl+Home}doesn't{Enter}", "This doesn\u2019t matter.\n"},
      {"the word given back as shown keeps its bytes", "Erd\u0151s wrote.\n", "T{Esc}",
       "Erd\u0151s wrote.\n"},
      {"a remembered replacement in another case", "wrold, Wrold\u2019s WROLD\n",
       "T{Ctrl+Home}w\x82rld{Enter}", "w\xC3\xA9rld, W\xC3\xA9rld\u2019s W\xC3\xA9RLD\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectWholeRun({"the", "this", "cafe", "caf", "doesn't", "matter", "wrote"}, c.in, c.keys,
                   c.out);
  }
}

TEST(DocumentRun, TheDialogShowsTheWordAsWrittenAndTypesFromIt) {
  testing::ScratchFolder folder;
  testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf({"world"}));
  folder.Write("letter.txt", "wr\u00F6ld\n");
  pc::HeadlessConsole console;
  console.SetFiles(&folder.files());
  // The entry starts from the word's cells: End, then a letter typed after it.
  ASSERT_TRUE(console.Type("T{End}s{Enter}"));
  console.RecordScreens(true);
  EXPECT_EQ(Korrekt3Main(console, folder.Settings(), {"letter.txt"}), 0);
  ASSERT_FALSE(console.RecordedScreens().empty());
  const std::string shown = console.RecordedScreens().front().screen.DumpText();
  EXPECT_NE(shown.find("Current Word: wr\x94ld "), std::string::npos) << shown;
  EXPECT_EQ(folder.Read("letter.txt"), "wr\u00F6lds\n");
}

// Add and Ignore work on the folded word: the user dictionary gets the
// plain capitals, and the same word with or without its accent is known.
TEST(DocumentRun, AddAndIgnoreTakeTheFoldedWord) {
  struct Case {
    const char* keys;
    const char* user;  // nullptr: no dict.u written
  } cases[] = {{"A", "ZORPE,\r\n"}, {"I", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    testing::ScratchFolder folder;
    testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf({"cafe"}));
    const std::string letter = "caf\u00E9 zorp\u00E9 Zorpe ZORP\u00C9\n";
    folder.Write("letter.txt", letter);
    pc::HeadlessConsole console;
    console.SetFiles(&folder.files());
    ASSERT_TRUE(console.Type(c.keys));
    EXPECT_EQ(Korrekt3Main(console, folder.Settings(), {"letter.txt"}), 0);
    EXPECT_EQ(console.ExhaustedReads(), 0) << "asked again about the same word";
    EXPECT_EQ(folder.Read("letter.txt"), letter);
    EXPECT_EQ(folder.Exists("dict.u"), c.user != nullptr);
    if (c.user) {
      EXPECT_EQ(folder.Read("dict.u"), c.user);
    }
  }
}

// A letter as a modern mail program writes it: its one misspelling asked
// about, with the word shown as written, and every other byte kept.
TEST(DocumentRun, AUtf8LetterKeepsEveryByteButTheCorrection) {
  testing::ScratchFolder folder;
  const std::string letter =
      folder.Read(std::string(SUITE_SOURCE_DIR) + "/tests/korrekt3/letter_utf8.txt");
  ASSERT_NE(letter.find("recieved"), std::string::npos);
  testing::TestDictionary dictionary = testing::DictionaryOf(
      {"dear", "don't", "know", "the", "cafe", "naive", "senor", "place", "they", "say", "pinata",
       "arrived", "yesterday", "and", "received", "parcel", "too", "yours", "sincerely"});
  dictionary.small = ",mr,we,it,";
  dictionary.application = "Muller,\r\nZum,\r\nLowen,\r\nJose,";
  testing::WriteDictionary(folder.Full("dict"), dictionary);
  folder.Write("letter.txt", letter);
  pc::HeadlessConsole console;
  console.SetFiles(&folder.files());
  ASSERT_TRUE(console.Type("{Enter}"));
  console.RecordScreens(true);
  EXPECT_EQ(Korrekt3Main(console, folder.Settings(), {"letter.txt"}), 0);
  EXPECT_EQ(console.ExhaustedReads(), 0) << "a dialog more than expected";
  EXPECT_EQ(console.PendingEvents(), 0u);
  std::string expected = letter;
  expected.replace(expected.find("recieved"), 8, "received");
  EXPECT_EQ(folder.Read("letter.txt"), expected);
  EXPECT_EQ(folder.Read("letter.BAK"), letter);
  ASSERT_FALSE(console.RecordedScreens().empty());
  const std::string shown = console.RecordedScreens().front().screen.DumpText();
  EXPECT_NE(shown.find("Current Word: recieved"), std::string::npos) << shown;
  // The context lines show the letter's characters, one cell each.
  EXPECT_NE(shown.find("We don't know the caf\x82 \"Zum L\x94wen\" - it's the na\x8Bve"),
            std::string::npos)
      << shown;
}

// A whole headless run with settings: what reaches the file, the beeps and
// the lines for standard error.
struct RunOutcome {
  std::string out;
  size_t beeps = 0;
  std::vector<std::string> notes;
};
RunOutcome WholeRun(const std::vector<std::string>& words, const std::string& in,
                    const std::string& keys,
                    const std::vector<std::pair<const char*, const char*>>& settings = {}) {
  testing::ScratchFolder folder;
  testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf(words));
  folder.Write("letter.txt", in);
  pc::HeadlessConsole console;
  console.SetFiles(&folder.files());
  EXPECT_TRUE(console.Type(keys)) << keys;
  pc::Settings run = folder.Settings();
  for (const auto& [name, value] : settings) run.Set(name, value);
  RunOutcome o;
  EXPECT_EQ(Korrekt3Main(console, run, {"letter.txt"}, o.notes), 0);
  EXPECT_EQ(console.ExhaustedReads(), 0) << "a dialog more than expected";
  EXPECT_EQ(console.PendingEvents(), 0u) << "a dialog fewer than expected";
  EXPECT_EQ(folder.Read("letter.BAK"), in);
  o.out = folder.Read("letter.txt");
  o.beeps = console.Tones().size();
  return o;
}

// Characters a UTF-8 keyboard sends reach the letter in its encoding; one
// the encoding cannot hold is refused with the beep, never left out quietly.
TEST(DocumentRun, TypedCharactersReachTheFileInItsEncoding) {
  const std::pair<const char*, const char*> cp1252{"KORREKT3_ENCODING", "cp1252"};
  struct Case {
    const char* what;
    std::string in, keys, out;
    size_t beeps;
    std::vector<std::pair<const char*, const char*>> settings;
  } cases[] = {
      {"\u2019", "The wrold.\n", "T{Ctrl+Home}don{U+2019}t{Enter}", "The don\u2019t.\n", 0, {}},
      {"\u0141",
       "The wrold.\n",
       "T{Ctrl+Home}{U+0141}{U+00F3}d{U+017A}{Enter}",
       "The \u0141\u00F3d\u017A.\n",
       0,
       {}},
      {"\u0153", "The wrold.\n", "T{Ctrl+Home}c{U+0153}ur{Enter}", "The c\u0153ur.\n", 0, {}},
      {"\u20AC and an emoji",
       "The wrold.\n",
       "T{Ctrl+Home}5 {U+20AC}{U+1F600}{Enter}",
       "The 5 \u20AC\U0001F600.\n",
       0,
       {}},
      {"\u20AC refused in code page 437",
       "The wrold caf\x82.\n",
       "T{Ctrl+Home}5{U+20AC}{U+0141}\x82{Enter}",
       "The 5\x82 caf\x82.\n",
       2,
       {}},
      {"Windows-1252 holds \u0153 and \u20AC",
       "The wrold caf\xE9.\n",
       "T{Ctrl+Home}c{U+0153}ur {U+20AC}{Enter}",
       "The c\x9Cur \x80 caf\xE9.\n",
       0,
       {cp1252}},
      {"but not \u0141",
       "The wrold caf\xE9.\n",
       "T{Ctrl+Home}a{U+0141}b{Enter}",
       "The ab caf\xE9.\n",
       1,
       {cp1252}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RunOutcome o = WholeRun({"the", "cafe", "caf"}, c.in, c.keys, c.settings);
    EXPECT_EQ(o.out, c.out);
    EXPECT_EQ(o.beeps, c.beeps);
  }
}

// Editing a word changes only what the user deletes or types: a letter and
// its combining marks move and delete as one.
TEST(DocumentRun, EditingKeepsTheLettersNotTouched) {
  const std::string ogonek = "Mia\u0328skoo", precomposed = "Mi\u0105skoo";
  struct Case {
    const char* what;
    std::string word, keys, out;
  } cases[] = {
      {"a letter of Latin Extended-A", precomposed, "T{End}{Backspace}{Enter}", "Mi\u0105sko"},
      {"a combining mark stays with its letter", ogonek, "T{End}{Backspace}{Enter}",
       "Mia\u0328sko"},
      {"and is deleted with it", ogonek, "T{Home}{Right}{Right}{Del}{Enter}", "Miskoo"},
      {"and moved over with it", ogonek, "T{Home}{Right}{Right}{Right}X{Enter}", "Mia\u0328Xskoo"},
      {"a mark typed joins the letter before it", "Mistake", "T{End}{Backspace}{U+0301}{Enter}",
       "Mistak\u0301"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RunOutcome o = WholeRun({"dear", "family"}, "Dear " + c.word + " family.\n", c.keys);
    EXPECT_EQ(o.out, "Dear " + c.out + " family.\n");
  }
}

// The DOS form of a document with a replacement put in wherever its line
// stays within 239 characters; not_made counts the others.
std::string DosFormReplaced(const std::string& in, const std::string& word,
                            const std::string& replacement, int& not_made) {
  const auto letter = [](char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '\'';
  };
  const std::string dos = CrLfForm(in);
  std::string out;
  for (size_t from = 0; from < dos.size();) {
    const size_t end = dos.find("\r\n", from);
    std::string line = dos.substr(from, end - from);
    for (size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
      if ((at > 0 && letter(line[at - 1])) ||
          (at + word.size() < line.size() && letter(line[at + word.size()]))) {
        continue;
      }
      if (line.size() - word.size() + replacement.size() > kReplacedLineLimit) {
        ++not_made;
        continue;
      }
      line.replace(at, word.size(), replacement);
    }
    out += line + "\r\n";
    from = end + 2;
  }
  return out;
}

// The sweep in whole runs: a word lengthened or shortened at every place
// from 16 characters before a piece's end to one after it, chosen or typed
// at its first occurrence and remembered for the others, in both forms.
TEST(DocumentRun, EveryCorrectionIsMadeWhereverThePieceEnds) {
  using Setting = std::pair<const char*, const char*>;
  const std::vector<Setting> dos{{"KORREKT3_LINE_ENDS", "crlf"}}, none;
  int dos_not_made = 0;  // the DOS form does keep its rule somewhere
  for (int start = 225; start < 243; ++start) {
    for (const char* word : {"sofware", "softwware"}) {
      for (const char* keys : {"{Enter}", "T{Ctrl+Home}software{Enter}"}) {
        for (const bool crlf : {false, true}) {
          SCOPED_TRACE(::testing::Message()
                       << start << " " << word << " " << keys << (crlf ? " crlf" : ""));
          const std::string filler = (start % 2 ? " " : "") + Repeat("a ", start / 2);
          const std::string in = filler + word + Repeat(" a", 150) + " " + word + " end\n" +
                                 Repeat("a ", 100) + word + "\n";
          const RunOutcome o = WholeRun({"software", "end"}, in, keys, crlf ? dos : none);
          int not_made = 0;
          const std::string expected = crlf ? DosFormReplaced(in, word, "software", not_made)
                                            : ReplaceAll(in, word, "software");
          EXPECT_EQ(o.out, expected);
          std::vector<std::string> notes;
          if (not_made > 0) {
            notes.push_back(std::to_string(not_made) +
                            (not_made == 1 ? " replacement was" : " replacements were") +
                            " not made: the line would pass 239 characters with DOS line ends "
                            "(KORREKT3_LINE_ENDS=crlf)");
          }
          EXPECT_EQ(o.notes, notes);
          dos_not_made += not_made;
        }
      }
    }
  }
  EXPECT_GT(dos_not_made, 0);
}

TEST(DocumentRun, RefusesABackupNameBeforeWritingAnything) {
  testing::ScratchFolder folder;
  testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf({"star", "stay"}));
  folder.Write("letter.bak", "zorp\n");
  pc::HeadlessConsole console;
  console.SetFiles(&folder.files());
  ASSERT_TRUE(console.Type("T{Ctrl+End}star{Enter}"));
  EXPECT_EQ(Korrekt3Main(console, folder.Settings(), {"letter.bak"}), kExitFailed);
  EXPECT_NE(
      console.screen().DumpText().find("Can not check a file named *.BAK or *.T$P: letter.bak"),
      std::string::npos);
  EXPECT_EQ(folder.Read("letter.bak"), "zorp\n");
  EXPECT_FALSE(folder.Exists("letter.T$P"));
  EXPECT_FALSE(folder.Exists("dict.u"));
}

}  // namespace
}  // namespace korrekt3
