// The whole program from its command line: what goes to which stream, what
// the screen shows and the exit code, on a headless console.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "korrekt3/run/korrekt3.h"
#include "tests/korrekt3/fixtures.h"
#include "tests/program_run.h"

namespace korrekt3 {
namespace {

using suite_test::ProgramOutcome;
using testing::ScratchFolder;

ProgramOutcome RunKorrekt3Program(const std::vector<std::string>& args, const std::string& keys,
                                  bool terminal = true, const pc::Settings& settings = {},
                                  pc::Files* files = nullptr) {
  return suite_test::RunProgram(Korrekt3Program, settings, args, keys, terminal, files);
}

const char kVersionLine[] = "korrekt3 (Korrektura suite) 1.0\n";

TEST(Korrekt3Program, CommandLines) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string keys;
    std::function<void(ScratchFolder&)> prepare;
    const char* dict_dir;     // KORREKT3_DICT_DIR; nullptr: not set
    const char* free_memory;  // PC_FREE_MEMORY; nullptr: not set
    bool terminal;
    int code;
    const char* out;     // standard output: all of it when it ends with a line end, else its start
    const char* err;     // standard error, the same way
    const char* screen;  // a text the last screen shows ("": the screen given back as found);
                         // nullptr: no console opened
  } rows[] = {
      {"help",
       {"--help"},
       "",
       nullptr,
       nullptr,
       nullptr,
       true,
       0,
       "Usage: korrekt3 FILE [CONFIG]",
       "",
       nullptr},
      {"help, short",
       {"-h"},
       "",
       nullptr,
       nullptr,
       nullptr,
       true,
       0,
       "Usage: korrekt3 FILE [CONFIG]",
       "",
       nullptr},
      {"help after a file",
       {"letter.txt", "--help"},
       "",
       nullptr,
       nullptr,
       nullptr,
       true,
       0,
       "Usage: korrekt3 FILE [CONFIG]",
       "",
       nullptr},
      {"help without a terminal",
       {"--help"},
       "",
       nullptr,
       nullptr,
       nullptr,
       false,
       0,
       "Usage: korrekt3 FILE [CONFIG]",
       "",
       nullptr},
      {"version", {"--version"}, "", nullptr, nullptr, nullptr, true, 0, kVersionLine, "", nullptr},
      {"no argument",
       {},
       "",
       nullptr,
       nullptr,
       nullptr,
       true,
       2,
       "",
       "",
       "Format: C:\\>KORREKT3 filename.ext"},
      {"three arguments",
       {"a", "b", "c"},
       "",
       nullptr,
       nullptr,
       nullptr,
       true,
       2,
       "",
       "",
       "Format: C:\\>KORREKT3 filename.ext"},
      {"no terminal",
       {"letter.txt"},
       "",
       nullptr,
       nullptr,
       nullptr,
       false,
       2,
       "",
       "korrekt3: standard input is no terminal\n",
       nullptr},
      {"missing file",
       {"missing.txt"},
       "",
       nullptr,
       nullptr,
       nullptr,
       true,
       1,
       "",
       "",
       "Input file does not exist"},
      {"a file named --help",
       {"./--help"},
       "",
       [](ScratchFolder& f) { f.Write("--help", "star\n"); },
       nullptr,
       nullptr,
       true,
       0,
       "",
       "",
       ""},
      {"missing configuration",
       {"letter.txt", "none.cfg"},
       "",
       nullptr,
       nullptr,
       nullptr,
       true,
       1,
       "",
       "",
       "Configuration file does not exist"},
      {"short configuration",
       {"letter.txt", "k.cfg"},
       "",
       [](ScratchFolder& f) { f.Write("k.cfg", "x"); },
       nullptr,
       nullptr,
       true,
       1,
       "",
       "",
       "Invalid Configuration file: k.cfg"},
      {"checked to the end", {"letter.txt"}, "", nullptr, nullptr, nullptr, true, 0, "", "", ""},
      {"stopped with Exit",
       {"letter.txt"},
       "e",
       [](ScratchFolder& f) { f.Write("letter.txt", "zorp star\n"); },
       nullptr,
       nullptr,
       true,
       0,
       "",
       "",
       ""},
      {"a refused document name",
       {"letter.bak"},
       "",
       [](ScratchFolder& f) { f.Write("letter.bak", "star\n"); },
       nullptr,
       nullptr,
       true,
       1,
       "",
       "korrekt3: Can not check a file named *.BAK or *.T$P: letter.bak\n",
       "Can not check a file named *.BAK or *.T$P: letter.bak"},
      {"a user dictionary that cannot be saved",
       {"letter.txt"},
       "a",
       [](ScratchFolder& f) {
         f.Write("letter.txt", "zorp\n");
         ::mkdir(f.Full("dict.u.tmp").c_str(), 0700);
       },
       nullptr,
       nullptr,
       true,
       1,
       "",
       "korrekt3: Can not open the user dictionary.\nkorrekt3: Not stored in the user dictionary "
       "dict.u: ZORP (dict.u.tmp: the name is taken)\n",
       ""},
      {"a setting that does not parse",
       {"letter.txt"},
       "",
       nullptr,
       nullptr,
       "-5",
       true,
       0,
       "",
       "korrekt3: PC_FREE_MEMORY='-5' is not a count of bytes; using the memory the system "
       "reports\n",
       ""},
      {"a dictionary that is found but broken",
       {"letter.txt"},
       "x",
       [](ScratchFolder& f) { f.Write("dict.I", std::string(6271, '\0')); },
       nullptr,
       nullptr,
       true,
       1,
       "",
       "korrekt3: Error reading the index break data from the dictionary file (dictionary dict)\n",
       ""},
      {"no dictionary",
       {"letter.txt"},
       "x",
       [](ScratchFolder& f) { std::remove((f.Path() + "/dict.D").c_str()); },
       "/nonexistent",
       nullptr,
       true,
       1,
       "",
       "korrekt3: Can not open the dictionary data file. (looked for dict.D in the current folder ",
       ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ScratchFolder folder;
    testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf({"star", "stay"}));
    folder.Write("letter.txt", "star\n");
    if (row.prepare) row.prepare(folder);
    pc::Settings settings = folder.Settings();
    settings.Set("KORREKT3_DICT_DIR", row.dict_dir).Set("PC_FREE_MEMORY", row.free_memory);
    const ProgramOutcome o =
        RunKorrekt3Program(row.args, row.keys, row.terminal, settings, &folder.files());
    suite_test::ExpectOutcome(o, row.code, row.out, row.err, row.screen);
  }
}

// A second run on a document another run is checking stops in its title
// window, in a row the shell's prompt scrolls off the screen: the reason is
// on standard error too, once the terminal is given back.
TEST(Korrekt3Program, ADocumentInAnotherRunIsRefusedOnStandardErrorToo) {
  ScratchFolder folder;
  testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf({"star", "stay"}));
  folder.Write("letter.txt", "star\n");
  const int held = ::open(folder.Full("letter.txt").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);  // as the other run holds it
  const ProgramOutcome o =
      RunKorrekt3Program({"letter.txt"}, "", true, folder.Settings(), &folder.files());
  ::close(held);
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err, "korrekt3: The input file is being checked in another run: letter.txt\n");
  EXPECT_NE(o.screen.find("The input file is being checked in another run"), std::string::npos);
  EXPECT_EQ(o.err_at_close, "") << "written while the screen was taken";
  EXPECT_EQ(folder.Read("letter.txt"), "star\n");
}

// The settings of the pass speak on standard error once the terminal is
// given back: an encoding or a line-end form it does not know (then the
// bytes decide, and each line keeps its own end), and the replacements the
// DOS form did not make.
TEST(Korrekt3Program, TheSettingsOfThePassAndTheDosFormSpeakOnStandardError) {
  const std::string pad(232, '-');  // the line is 239 characters
  struct Case {
    const char* what;
    const char* encoding;
    const char* line_ends;
    std::string in, out, err;
  } cases[] = {
      {"an unknown encoding", "ebcdic", nullptr, "zorp caf\u00E9\n", "stars caf\u00E9\n",
       "korrekt3: KORREKT3_ENCODING='ebcdic' is not utf-8, cp437 or cp1252; using the "
       "encoding the document's bytes show\n"},
      {"a known one", "latin1", nullptr, "zorp caf\xE9\n", "stars caf\xE9\n", ""},
      {"an unknown line-end form", nullptr, "dos", "zorp\r\na", "stars\r\na",
       "korrekt3: KORREKT3_LINE_ENDS='dos' is not crlf; using each line's own end\n"},
      {"an empty one", nullptr, "", "zorp\na", "stars\na",
       "korrekt3: KORREKT3_LINE_ENDS='' is not crlf; using each line's own end\n"},
      {"the known one in capitals", nullptr, "CRLF", "zorp\na", "stars\r\na\r\n", ""},
      {"a replacement the DOS form did not make", nullptr, "crlf", "zorp " + pad + " a\n",
       "zorp " + pad + " a\r\n",
       "korrekt3: 1 replacement was not made: the line would pass 239 characters with DOS line "
       "ends (KORREKT3_LINE_ENDS=crlf)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    testing::WriteDictionary(folder.Full("dict"),
                             testing::DictionaryOf({"star", "stay", "cafe", "caf"}));
    folder.Write("letter.txt", c.in);
    pc::Settings settings = folder.Settings();
    settings.Set("KORREKT3_ENCODING", c.encoding).Set("KORREKT3_LINE_ENDS", c.line_ends);
    const ProgramOutcome o = RunKorrekt3Program({"letter.txt"}, "T{Ctrl+Home}stars{Enter}", true,
                                                settings, &folder.files());
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.err, c.err);
    EXPECT_EQ(folder.Read("letter.txt"), c.out);
  }
}

TEST(Korrekt3Program, TheHelpNamesItsOptionsAndExitCodes) {
  const ProgramOutcome o = RunKorrekt3Program({"--help"}, "");
  for (const char* text :
       {"-h, --help", "--version", "./--help", "0 checked", "1 stopped", "2 wrong"}) {
    EXPECT_NE(o.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace korrekt3
