// Hostile names and setting values through every message of the spell
// checker that names something from outside: nothing of them reaches the
// terminal as a control, on standard error, in the screen's rows, or as
// the console text written where the shell's cursor is.
#include "tests/hostile_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "korrekt3/run/korrekt3.h"
#include "pc/files_fake.h"
#include "pc/headless/headless.h"
#include "tests/korrekt3/fixtures.h"
#include "tests/program_run.h"

namespace korrekt3 {
namespace {

using Op = pc::MemoryFiles::Op;

// What one run left to be seen. The console's destructor fills the last three fields, the test
// fills err from the temporary file.
struct Shown {
  std::string err;
  std::string screen;
  std::string console_text;
  int bells = 0;
};

// The screen, the text written where the shell's cursor was and the bells,
// as the console held them when it was closed.
class WatchedConsole : public pc::HeadlessConsole {
 public:
  explicit WatchedConsole(Shown& shown) : shown_(shown) {}
  // The program under test owns the console and destroys it, so the results have to be copied out
  // here, while the base class and its screen still exist.
  ~WatchedConsole() override {
    shown_.screen = screen().DumpText();
    shown_.console_text = screen().TakeConsoleText();
    shown_.bells = screen().BellCount();
  }

 private:
  // Refers to the test's own object, which must outlive the console.
  Shown& shown_;
};

// Runs the program once for each pairing of a hostile text with a row, then looks at the three
// places where a message can come out.
TEST(HostileText, NoControlOfANameOrValueReachesTheTerminal) {
  const std::string dictionary_files[] = {".D", ".I", ".A", ".s"};
  testing::ScratchFolder folder;
  testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf({"the", "dog"}));

  // name: the document's name; each row sets up the disk, the settings and
  // the command line around it.
  const struct {
    const char* what;
    std::function<void(pc::MemoryFiles&, const std::string& name, const std::string& hostile,
                       pc::Settings&, std::vector<std::string>& args)>
        set_up;
  } rows[] = {
      {"not a regular file", [](pc::MemoryFiles& d, const std::string& n, const std::string&,
                                pc::Settings&, std::vector<std::string>&) { d.PutFifo(n); }},
      {"read-only", [](pc::MemoryFiles& d, const std::string& n, const std::string&, pc::Settings&,
                       std::vector<std::string>&) { d.Put(n, "the dog\n", 0444); }},
      {"a backup's name",
       [](pc::MemoryFiles& d, const std::string&, const std::string& h, pc::Settings&,
          std::vector<std::string>& args) {
         // Replaces the default command line, so the document put on the disk beforehand is not
         // the one named.
         args = {"doc" + h + ".BAK"};
         d.Put(args[0], "the dog\n");
       }},
      {"being checked in another run",
       [](pc::MemoryFiles& d, const std::string& n, const std::string&, pc::Settings&,
          std::vector<std::string>&) { d.HoldLock(n); }},
      {"an earlier check kept",
       [](pc::MemoryFiles& d, const std::string&, const std::string& h, pc::Settings&,
          std::vector<std::string>&) { d.Put("doc" + h + ".T$P", "kept"); }},
      {"changed during the check",
       [](pc::MemoryFiles& d, const std::string& n, const std::string& h, pc::Settings&,
          std::vector<std::string>&) {
         // The rewrite waits until the .T$P file is about to be synced, so the document changes in
         // the middle of the run and not before it. The hook keeps its own copy of the name, as it
         // runs after this set-up has returned.
         d.Before(Op::Sync, "doc" + h + ".T$P", [n](pc::MemoryFiles& m) { m.Rewrite(n, "new\n"); });
       }},
      {"the input cannot be opened",
       [](pc::MemoryFiles& d, const std::string& n, const std::string&, pc::Settings&,
          std::vector<std::string>&) { d.FailOn(Op::Open, n); }},
      {"an invalid configuration file",
       [](pc::MemoryFiles& d, const std::string& n, const std::string& h, pc::Settings&,
          std::vector<std::string>& args) {
         // The hostile text is in both arguments here, the document and the configuration file.
         args = {n, "conf" + h};
         d.Put(args[1], "short");
       }},
      {"the dictionary folder setting",
       [](pc::MemoryFiles& d, const std::string&, const std::string& h, pc::Settings& s,
          std::vector<std::string>&) {
         // Taking dict.D away leaves the copied dictionary set incomplete, and the setting names a
         // folder with nothing in it on this disk.
         d.Remove("dict.D");
         s.Set("KORREKT3_DICT_DIR", ("/nowhere/" + h).c_str());
       }},
      {"a console setting",
       [](pc::MemoryFiles&, const std::string&, const std::string& h, pc::Settings& s,
          std::vector<std::string>&) { s.Set("PC_FREE_MEMORY", h.c_str()); }},
  };
  for (const std::string& hostile : suite_test::HostileTexts()) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.what) + ": " + hostile);
      // A new disk for each row, so that locks, forced failures and hooks do not carry over to the
      // next one.
      pc::MemoryFiles disk;
      for (const std::string& ext : dictionary_files) {
        disk.Put("dict" + ext, folder.Read("dict" + ext));
      }
      // Rows that build a name themselves rely on this stem: the .T$P names match the document
      // only while both begin with "doc" and the hostile text.
      const std::string name = "doc" + hostile + ".txt";
      disk.Put(name, "the dog\n");
      pc::Settings settings;
      std::vector<std::string> args = {name};
      // Runs last, over working defaults, so a row states just what differs and may remove or
      // replace what is there.
      row.set_up(disk, name, hostile, settings, args);

      Shown shown;
      std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::tmpfile(), std::fclose);
      std::unique_ptr<std::FILE, int (*)(std::FILE*)> err(std::tmpfile(), std::fclose);
      // Ownership passes to the program, while the disk stays with the test and is shared by
      // pointer.
      const pc::ConsoleOpener open = [&](std::string&) -> std::unique_ptr<pc::Console> {
        auto console = std::make_unique<WatchedConsole>(shown);
        console->SetFiles(&disk);
        return console;
      };
      // The exit status is not looked at, since the rows go wrong in different ways and the test
      // is about what is shown. The checks below need the console destroyed by now; if none was
      // opened, its fields stay empty.
      Korrekt3Program(args, settings, open, out.get(), err.get());
      shown.err = suite_test::Contents(err.get());
      EXPECT_FALSE(suite_test::HasRawControl(shown.err)) << shown.err;
      EXPECT_FALSE(suite_test::HasRawControl(shown.console_text)) << shown.console_text;
      EXPECT_FALSE(suite_test::HasRawControl(shown.screen)) << shown.screen;
      EXPECT_EQ(shown.bells, 0);
      // Keeps the checks above from passing on a run that said nothing. Text on standard error is
      // enough by itself; on the screen or in the console text a backslash must appear, the trace
      // of an escaped character.
      EXPECT_TRUE(!shown.err.empty() || shown.screen.find('\\') != std::string::npos ||
                  shown.console_text.find('\\') != std::string::npos)
          << "the message with the name escaped is shown somewhere";
    }
  }
}

}  // namespace
}  // namespace korrekt3
