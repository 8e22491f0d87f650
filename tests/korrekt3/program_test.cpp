// The whole program from its command line: what goes to which stream, what
// the screen shows and the exit code, on a headless console.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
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

// Runs the program with the given arguments and typed keys. With terminal false, standard input is
// no terminal. The help test relies on the defaults, as it needs neither settings nor files of its
// own.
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
       "korrekt3: usage: korrekt3 FILE [CONFIG] (try 'korrekt3 --help')\n",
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
       "korrekt3: usage: korrekt3 FILE [CONFIG] (try 'korrekt3 --help')\n",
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
       "korrekt3: missing.txt: no such file\n",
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
       "korrekt3: ./--help: 1 word checked, 0 replaced, 0 added, 0 ignored\n",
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
       "korrekt3: configuration file none.cfg: no such file\n",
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
       "korrekt3: Invalid Configuration file: k.cfg\n",
       "Invalid Configuration file: k.cfg"},
      {"checked to the end",
       {"letter.txt"},
       "",
       nullptr,
       nullptr,
       nullptr,
       true,
       0,
       "",
       "korrekt3: letter.txt: 1 word checked, 0 replaced, 0 added, 0 ignored\n",
       ""},
      {"a folder",
       {"letters"},
       "",
       [](ScratchFolder& f) { ::mkdir(f.Full("letters").c_str(), 0700); },
       nullptr,
       nullptr,
       true,
       1,
       "",
       "korrekt3: letters: is a folder\n",
       "Input file is not a regular file: letters"},
      {"stopped with Exit",
       {"letter.txt"},
       "e",
       [](ScratchFolder& f) { f.Write("letter.txt", "zorp star\n"); },
       nullptr,
       nullptr,
       true,
       0,
       "",
       "korrekt3: letter.txt: 1 word checked, 0 replaced, 0 added, 0 ignored; stopped at Exit\n",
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
       "reports\nkorrekt3: letter.txt: 1 word checked, 0 replaced, 0 added, 0 ignored\n",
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
  // Opened apart from the program's own opening of the file. An flock lock belongs to the opening
  // and not to the process, so it keeps the program out even though both run in this test.
  const int held = ::open(folder.Full("letter.txt").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  // LOCK_NB makes a lock that cannot be had a test failure at once instead of a wait without end.
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);  // as the other run holds it
  // The lock has to be held until this call returns, which is why the descriptor is closed only
  // afterwards.
  const ProgramOutcome o =
      RunKorrekt3Program({"letter.txt"}, "", true, folder.Settings(), &folder.files());
  ::close(held);
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err, "korrekt3: The input file is being checked in another run: letter.txt\n");
  EXPECT_NE(o.screen.find("The input file is being checked in another run"), std::string::npos);
  // What standard error held when the console closed. The message must come after that, or it
  // would be written into the screen still in use.
  EXPECT_EQ(o.err_at_close, "") << "written while the screen was taken";
  // A refused run must leave the document as it was, since the other run is still working on it.
  EXPECT_EQ(folder.Read("letter.txt"), "star\n");
}

// The settings of the pass speak on standard error once the terminal is
// given back: an encoding or a line-end form it does not know (then the
// bytes decide, and each line keeps its own end), and the replacements the
// DOS form did not make.
TEST(Korrekt3Program, TheSettingsOfThePassAndTheDosFormSpeakOnStandardError) {
  const std::string pad(232, '-');  // the line is 239 characters
  constexpr char kOneReplaced[] =
      "korrekt3: letter.txt: 2 words checked, 1 replaced, 0 added, 0 ignored\n";
  struct Case {
    const char* what;
    const char* encoding;
    const char* line_ends;
    std::string in, out, err;
  } cases[] = {
      {"an unknown encoding", "ebcdic", nullptr, "zorp caf\u00E9\n", "stars caf\u00E9\n",
       "korrekt3: KORREKT3_ENCODING='ebcdic' is not utf-8, cp437 or cp1252; using the "
       "encoding the document's bytes show\n" +
           std::string(kOneReplaced)},
      {"a known one", "latin1", nullptr, "zorp caf\xE9\n", "stars caf\xE9\n", kOneReplaced},
      {"an unknown line-end form", nullptr, "dos", "zorp\r\na", "stars\r\na",
       "korrekt3: KORREKT3_LINE_ENDS='dos' is not crlf; using each line's own end\n" +
           std::string(kOneReplaced)},
      {"an empty one", nullptr, "", "zorp\na", "stars\na",
       "korrekt3: KORREKT3_LINE_ENDS='' is not crlf; using each line's own end\n" +
           std::string(kOneReplaced)},
      {"the known one in capitals", nullptr, "CRLF", "zorp\na", "stars\r\na\r\n", kOneReplaced},
      {"a replacement the DOS form did not make", nullptr, "crlf", "zorp " + pad + " a\n",
       "zorp " + pad + " a\r\n",
       "korrekt3: 1 replacement was not made: the line would pass 239 characters with DOS line "
       "ends (KORREKT3_LINE_ENDS=crlf)\n"
       "korrekt3: letter.txt: 2 words checked, 0 replaced, 0 added, 0 ignored\n"},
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

// The one line under the command after a check: what the keys did.
TEST(Korrekt3Program, TheEndLineCountsWhatTheCheckDid) {
  const struct {
    const char* letter;
    std::string keys;
    const char* line;
  } rows[] = {
      {"", "", "0 words checked, 0 replaced, 0 added, 0 ignored"},
      {"star stay\n", "", "2 words checked, 0 replaced, 0 added, 0 ignored"},
      {"zorp star zorp\n", "i", "3 words checked, 0 replaced, 0 added, 1 ignored"},
      {"zorp star zorp\n", "bb", "3 words checked, 0 replaced, 0 added, 2 ignored"},
      {"stax stax\n", "\r", "2 words checked, 2 replaced, 0 added, 0 ignored"},
      {"zorp zorp\n", "a", "2 words checked, 0 replaced, 1 added, 0 ignored"},
      {"zorp stax star\n", "be",
       "2 words checked, 0 replaced, 0 added, 1 ignored; stopped at Exit"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.letter);
    ScratchFolder folder;
    testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf({"star", "stay"}));
    folder.Write("letter.txt", row.letter);
    const ProgramOutcome o =
        RunKorrekt3Program({"letter.txt"}, row.keys, true, folder.Settings(), &folder.files());
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.err, std::string("korrekt3: letter.txt: ") + row.line + "\n");
  }
}

// KORREKT3_BACKUP=off, or -x, for the file an editor or a mail program
// hands over: no NAME.BAK.
TEST(Korrekt3Program, TheBackupIsASetting) {
  const struct {
    const char* value;  // nullptr: not set
    bool x;             // ispell's -x before the file, as mutt passes it
    bool backup;
  } rows[] = {{nullptr, false, true}, {"on", false, true},  {"off", false, false},
              {"OFF", false, false},  {"no", false, false}, {nullptr, true, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.value ? row.value : "not set") + (row.x ? " -x" : ""));
    ScratchFolder folder;
    testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf({"star", "stay"}));
    folder.Write("letter.txt", "stax\n");
    pc::Settings settings = folder.Settings();
    settings.Set("KORREKT3_BACKUP", row.value);
    const std::vector<std::string> args = row.x ? std::vector<std::string>{"-x", "letter.txt"}
                                                : std::vector<std::string>{"letter.txt"};
    const ProgramOutcome o = RunKorrekt3Program(args, "\r", true, settings, &folder.files());
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(folder.Read("letter.txt"), "star\n");
    EXPECT_EQ(std::filesystem::exists(folder.Full("letter.BAK")), row.backup);
    EXPECT_FALSE(std::filesystem::exists(folder.Full("letter.T$P")));
  }
}

TEST(Korrekt3Program, TheHelpNamesItsOptionsAndExitCodes) {
  const ProgramOutcome o = RunKorrekt3Program({"--help"}, "");
  for (const char* text :
       {"-h, --help", "--version", "./--help", "0 checked", "1 stopped", "2 wrong"}) {
    // Looks only for the parts a user depends on, so the rest of the help can be reworded without
    // touching this test. Each text is reported by name when it is not found.
    EXPECT_NE(o.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace korrekt3
