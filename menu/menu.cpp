/*
 * Runs the start menu as a loop: draw the bar, let the user pick an item, clear the report area,
 * then act on the row of kChoices behind that item. A row leads to the contact window, to a child
 * command when its file is found, or to a notice that it is not installed. The escape flag held by
 * Services links the steps: the loop tests it before each pass, so whether a screen drains the
 * keys after its prompt decides if Esc there also ends the program. Arguments are settled before a
 * console is opened.
 */
#include "menu/menu.h"

#include <initializer_list>
#include <iterator>
#include <string_view>

#include "menu/report.h"
#include "pc/escape.h"

namespace menu {

namespace {

constexpr const char* kPrompt = " Press any key to proceed ";

const char kHelp[] =
    "Usage: menu\n"
    "Show the suite's start menu and a report of the machine's memory and\n"
    "drives; each choice starts one of the suite's programs. Esc ends it.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 ended with Esc, 2 no terminal.\n";

const char kVersion[] = "menu (Korrektura suite) 1.0\n";

struct LongNotice {
  int height;
  int width;
  const char* title;
  // Worked out by hand to centre the title: in kUpdateNotice 24 characters from column 36 end at
  // 59, leaving 18 columns on each side of a box that spans 18 to 77.
  int title_column;
  // Tied to height, because the box starts at row 6 and the prompt sits on its last row: a height
  // of 9 gives row 14. Body lines start at row 9, so a notice of n lines needs a height of n + 5.
  int prompt_row;
  std::initializer_list<const char*> body;
};

// The notices are laid out as they stand on the screen.
// clang-format off
const LongNotice kPersonalNotice = {
    9, 60, "Personal Quor is not installed.", 32, 14,
    {"Personal allows you to automatically generate letters",
     "to your associates and personal contacts.  It is ",
     "functionally similar to Quor-II, except that it",
     "deals with your contacts rather than Congress."}};

const LongNotice kUpdateNotice = {
    8, 60, "Quor-E is not installed.", 36, 13,
    {"Quor-E allows you to update Quor member data, committee",
     "data, member committee assignments, etc.  With Quor-E",
     "your own people can keep Quor data current internally."}};

const LongNotice kPrintNotice = {
    13, 61, "Quor-P is not installed.", 35, 18,
    {"Quor-P allows you to print main committee and sub-",
     "commitee member lists, member committee assignments and",
     "other data to a file or printer.  Thus, you can easily",
     "include such data in reports or memos.  You can also",
     "build a custom loseleaf notebook on the Congress for",
     "your organization (tailored to your unique needs) and",
     "can update and replace individual pages promptly as",
     "changes occur."}};
// clang-format on

struct Choice {
  const char* text;
  const char* file;  // nullptr: the contact window
  const char* command;
  const char* short_message;  // the short notice, or nullptr for a long one
  int message_column;
  const LongNotice* long_notice;
};

// Row order is the menu order, since MenuMain indexes this table with the item number less 1. A
// row with a file needs a command and either a short message or a long notice; the long notice is
// dereferenced without a null test.
const Choice kChoices[] = {
    {" Quor II ", "pl_m.exe", "chain pl_m", "Quor is not installed.", 38, nullptr},
    {" Letters ", "w.exe", "chain w", "The letter editor is not installed.", 33, nullptr},
    {" Personal ", "pq_wr.exe", "chain pq_wr", nullptr, 0, &kPersonalNotice},
    {" Update Data ", "X_.exe", "chain X_", nullptr, 0, &kUpdateNotice},
    // The file tested and the name run differ for this one.
    {" Print pages ", "Quor-P.exe", "chain quor_p", nullptr, 0, &kPrintNotice},
    {" ED ", "tx.exe", "chain tx", "The KVT editor is not installed.", 32, nullptr},
    {" TSC Info ", nullptr, nullptr, nullptr, 0, nullptr},
};

// The maker's contact details; the numbers are in the range kept for fiction.
constexpr const char* kVoice = "(202) 555-0147";
constexpr const char* kFax = "(202) 555-0148";
constexpr const char* kMailLine1 = "1 Tornvale Plaza, Suite 555";
constexpr const char* kMailLine2 = "Anytown, VA 00000";

constexpr int kDefaultFg = 15;
constexpr int kDefaultBg = 3;

void EraseReportArea(Services& s) { s.DrawBox(2, 0, 0, 11, 76, 2, 8); }

// A drive line of today's disk sizes runs past the report box to the
// screen's edge; what it left beyond the box goes with the report.
void EraseReportOverflow(Services& s) { s.screen().ScrollUp(77, 7, 79, 17, 0, 0x00); }

void SayAt(Services& s, int column, int row, std::string_view text) {
  s.Locate(column, row);
  s.Say(text);
}

// Needs no key: the notice stays for 30 ticks, then the same box is drawn with 0 in place of 3 to
// remove it. Keys pressed meanwhile are drained so that they do not reach the menu.
void ShowShortNotice(Services& s, const Choice& choice) {
  s.DrawBox(1, 0, 3, 3, 58, 20, 6);
  SayAt(s, choice.message_column, 7, choice.short_message);
  s.DelayTicks(30);
  s.DrawBox(1, 0, 0, 3, 58, 20, 6);
  s.DrainKeys();
}

void ShowLongNotice(Services& s, const LongNotice& notice) {
  s.DrawBox(1, 0, 3, notice.height, notice.width, 18, 6);
  SayAt(s, notice.title_column, 7, notice.title);
  int row = 9;
  for (const char* line : notice.body) SayAt(s, 21, row++, line);
  s.DelayTicks(60);
  SayAt(s, 25, notice.prompt_row, kPrompt);
  s.WaitKey();
  s.DrawBox(1, 0, 0, notice.height, notice.width, 18, 6);
  // Also clears the escape flag: Esc here only leaves the notice.
  s.DrainKeys();
}

void ShowContactWindow(Services& s) {
  s.DrawBox(1, 0, 3, 10, 46, 18, 6);
  SayAt(s, 25, 7, "TSC(Tornvale Software Corporation)");
  SayAt(s, 32, 8, "may be contacted by:");
  // The start columns differ so that the values line up: 30 + 6, 32 + 4 and 31 + 5 each put the
  // text after the label at column 36, where the second mail line starts too.
  SayAt(s, 30, 10, std::string("Voice:") + kVoice);
  SayAt(s, 32, 11, std::string("Fax:") + kFax);
  SayAt(s, 31, 12, std::string("Mail:") + kMailLine1);
  SayAt(s, 36, 13, kMailLine2);
  s.DelayTicks(60);
  SayAt(s, 25, 15, kPrompt);
  // No drain after it: Esc at this prompt ends the program.
  s.WaitKey();
  s.DrawBox(1, 0, 0, 10, 48, 18, 6);
}

}  // namespace

// Pairs are foreground, background, in the order text, hot, highlight. Here hot equals text, so
// first characters do not stand out; in the monochrome scheme they do.
MenuScheme ColourScheme() { return {{0, 3}, {0, 3}, {15, 5}}; }
MenuScheme MonochromeScheme() { return {{7, 0}, {11, 5}, {0, 7}}; }

int MenuMain(pc::Console& console, const pc::Settings& settings) {
  Services s(console, settings);
  // Nothing to shrink before children run: each gets its own memory.
  s.ReadVideoState();
  s.ClearScreen();
  s.SetColors(kDefaultFg, kDefaultBg);
  // Compares the characters of the name, not a pointer. The result is kept for the whole run and
  // is not worked out again after a child program.
  const bool mono = std::string_view(s.AdapterName()) == "Mono";
  ShowSystemReport(s);
  bool report_shown = true;

  while (!s.Escape()) {
    s.DrawBox(1, 0, 3, 3, 79, 1, 1);
    SayAt(s, 15, 3, " Tap the space bar to step through the menu items ");
    s.SetMenuColors(mono ? MonochromeScheme() : ColourScheme());
    s.SetBlinking();
    // The bar is rebuilt on each pass, so the old items must go first: numbering has to restart at
    // 1 to match kChoices, and seven more items a pass would exceed the limit of 40 on the sixth.
    s.ClearItems();
    for (const Choice& choice : kChoices) s.AddItem(choice.text);
    int number = s.RunMenu(4, 2);
    // A number outside the table selects nothing. Going back to the loop test ends the program if
    // the escape flag is set and otherwise draws the bar again.
    if (number < 1 || number > static_cast<int>(std::size(kChoices))) continue;

    const Choice& choice = kChoices[number - 1];
    EraseReportArea(s);
    // Needed for the first choice only, as the report is never drawn again.
    if (report_shown) EraseReportOverflow(s);
    report_shown = false;
    // Must be tested first: the contact row has null for both file and command, so neither may
    // reach the calls below.
    if (!choice.file) {
      ShowContactWindow(s);
    } else if (s.FileExists(choice.file)) {
      s.RunCommand(choice.command);
      // The child may have changed the screen's state, so it is read afresh before the bar is
      // redrawn.
      s.ReadVideoState();
    } else if (choice.short_message) {
      ShowShortNotice(s, choice);
    } else {
      ShowLongNotice(s, *choice.long_notice);
    }
  }
  s.ClearScreen();
  return 0;
}

int MenuProgram(const std::vector<std::string>& args, const pc::Settings& settings,
                const pc::ConsoleOpener& open, std::FILE* out, std::FILE* err) {
  switch (pc::AskedFor(args)) {
    case pc::Asked::Help: return pc::WriteAnswer("menu", kHelp, out, err);
    case pc::Asked::Version: return pc::WriteAnswer("menu", kVersion, out, err);
    case pc::Asked::Nothing: break;
  }
  // Named before a terminal is looked for: a typo is no reason to start.
  for (const std::string& a : args) {
    // A lone "-" and words without a dash pass through and are ignored; "-x" stops here with the
    // usage exit code.
    if (a.size() > 1 && a[0] == '-') {
      std::fprintf(err, "menu: unknown option '%s'\nTry 'menu --help'.\n", pc::Escaped(a).c_str());
      return pc::kExitUsage;
    }
  }
  return pc::RunOnConsole("menu", open, pc::ConsoleSettingWarnings(settings), err,
                          [&settings](pc::Console& console, std::vector<std::string>&) {
                            return MenuMain(console, settings);
                          });
}

}  // namespace menu
