#include "pqs_out/pqs_out.h"

#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "pc/cups/cups_queues.h"
#include "pc/escape.h"
#include "pc/files.h"
#include "pqs_out/command_line.h"
#include "pqs_out/frame.h"

namespace pqs {

namespace {

constexpr int kFormFeed = 0x0C;
constexpr int64_t kCursorMemory = 400000;

const char kHelp[] =
    "Usage: pqs_out PRINTFILE<FFh>TARGET\n"
    "Copy the print file PRINTFILE to TARGET, a port (LPT1-LPT3, COM1-COM4, PRN,\n"
    "AUX) or a file, with a progress bar; the two names are joined by the byte\n"
    "FFh, as the programs that start pqs_out pass them:\n"
    "  pqs_out report.prn$'\\xff'LPT1\n"
    "A port's setting names its device, or a CUPS queue: PQS_LPT1=cups:QUEUE\n"
    "(cups: alone, or LPT1 where there is no /dev/lp0: the default destination).\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 copied, 1 not copied (an error, a cancel or an interruption),\n"
    "2 no valid command line (the banner is shown) or no terminal.\n";

// The key typed, if one is waiting; nothing is waited for.
std::optional<pc::Key> TakeKey(pc::Keyboard& keyboard) {
  if (!keyboard.PeekKey()) return std::nullopt;
  return keyboard.ReadKey();
}

// Y, y or Esc at the printer prompt.
bool Cancels(std::optional<pc::Key> key) {
  if (!key) return false;
  if (pc::NameOf(*key) == pc::KeyName::Esc) return true;
  return !key->Extended() && (key->ascii == 'Y' || key->ascii == 'y');
}

// Esc, or an extended key from F2's scan code on: F1, Shift-Tab and the Alt
// letters let the copy go on.
bool Interrupts(std::optional<pc::Key> key) {
  if (!key) return false;
  return pc::NameOf(*key) == pc::KeyName::Esc || (key->Extended() && key->scan > pc::scan::kF1);
}

// Empties the type-ahead, then waits; a key typed ends it and stays typed.
void Pause(pc::Console& console, uint32_t seconds) {
  console.keyboard().FlushKeys();
  console.clock().WaitTicksOrKey(seconds * 18);
}

// DOS would bring up its own prompt on a refusing printer unless told not
// to; here a refused write is simply a result. What stands in its place is
// that a vanished reader must not kill the process, so SIGPIPE is ignored
// for the run and put back after (a file size limit is the program's
// start-up's, pc::StartProgram).
class SignalGuard {
 public:
  SignalGuard() { old_pipe_ = std::signal(SIGPIPE, SIG_IGN); }
  ~SignalGuard() {
    if (old_pipe_ != SIG_ERR) std::signal(SIGPIPE, old_pipe_);
  }
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

 private:
  void (*old_pipe_)(int);
};

class Redirector {
 public:
  Redirector(pc::Console& console, TargetOpener& opener, std::vector<std::string>* notes)
      : console_(console),
        screen_(console.screen()),
        frame_(screen_),
        opener_(opener),
        notes_(notes) {}

  int Run(const std::vector<std::string>& args) {
    screen_.SetCursorVisible(false);
    int code = Body(args);
    // Files close before the cursor comes back, as on every way out.
    target_.reset();
    print_file_.Close();
    screen_.SetCursorVisible(console_.system().LargestFreeBlock() > kCursorMemory);
    return code;
  }

 private:
  int Body(const std::vector<std::string>& args) {
    CommandLine line = ParseCommandLine(CommandTail(args));
    if (!line.valid) {
      ShowUsage(screen_);
      Pause(console_, 5);
      return kExitUsage;
    }
    frame_.Draw();
    if (!OpenFiles(line)) {
      Pause(console_, 5);
      return kExitNotDone;
    }
    frame_.Draw();
    message_shown_ = true;
    return Copy(line.device);
  }

  bool Fail(std::string_view label, const std::string& name, int col) {
    frame_.ShowFailure(label, name, col);
    return false;
  }

  // The system's own words for a failure, for standard error once the
  // terminal is given back: the row of the frame holds only the label.
  void Note(const std::string& line) {
    if (notes_ && !line.empty()) notes_->push_back(line);
  }

  // A target that cannot take the job any more (a print queue that lost
  // it) is one that cannot be output to.
  int Lost(const std::string& why) {
    Note(why);
    frame_.ShowFailure("can't output to:", target_name_, 29);
    Pause(console_, 5);
    return kExitNotDone;
  }

  bool OpenFiles(const CommandLine& line) {
    print_file_name_ = line.print_file;
    // The first open only tells whether the file is there.
    pc::Files& files = console_.files();
    if (!files.Exists(line.print_file) ||
        !(print_file_ = files.Open(line.print_file, pc::Access::Read)).IsOpen()) {
      return Fail("file not found:", line.print_file, 28);
    }
    print_file_.Close();
    print_file_ = files.Open(line.print_file, pc::Access::ReadWrite);
    if (!print_file_.IsOpen()) {
      return Fail(" error opening:", line.print_file, 28);
    }
    if (!line.device && !opener_.Create(line.target, print_file_.Fd())) {
      return Fail("  can't create:", line.target, 28);
    }
    target_name_ = line.target;
    target_ = opener_.OpenJob(line.target, line.device, line.print_file);
    if (!target_) {
      Note(opener_.Reason());
      return Fail("can't output to:", line.target, 29);
    }
    std::optional<int64_t> size = print_file_.Size();
    if (!size) return Fail(" error opening:", line.print_file, 28);
    length_ = *size;
    return true;
  }

  int Copy(bool device) {
    int64_t position = 1;
    size_t chunk = ChunkSize(length_, device);
    std::string buffer(chunk, ' ');
    for (;;) {
      if (length_ - position < static_cast<int64_t>(chunk)) {
        chunk = static_cast<size_t>(length_ - position + 1);
        buffer.resize(chunk);
      }
      if (chunk == 0) {
        if (!target_->Finish()) return Lost(target_->Lost());
        Pause(console_, 1);
        return kExitDone;
      }
      // A short read means the print file changed under us; sending the
      // stale buffer would print something that was never in it.
      if (print_file_.Read(buffer.data(), chunk) != static_cast<long>(chunk)) {
        frame_.ShowFailure(" error reading:", print_file_name_, 28);
        Pause(console_, 5);
        return kExitNotDone;
      }
      position += static_cast<int64_t>(chunk);

      size_t sent = 0;
      for (;;) {
        // A refused write is sent again from the first byte not taken: for a
        // one-byte chunk that is the whole chunk again, and a file takes a
        // chunk whole or not at all.
        sent +=
            target_->Write(reinterpret_cast<const uint8_t*>(buffer.data()) + sent, chunk - sent);
        bool failed = sent < chunk;
        if (failed) {
          frame_.ShowNotice(" Printer is not accepting characters . . . . Quit?", kPromptAttr);
          message_shown_ = true;
          if (Cancels(TakeKey(console_.keyboard()))) {
            frame_.ShowNotice(Padded(" Output has been cancelled . . .", kBarWidth), kNoticeAttr);
            Pause(console_, 2);
            return kExitNotDone;
          }
          if (!target_->Lost().empty()) return Lost(target_->Lost());
        } else if (message_shown_) {
          frame_.Draw();
          frame_.DrawProgress(percent_);
          message_shown_ = false;
        }
        if (Interrupts(TakeKey(console_.keyboard()))) {
          const uint8_t form_feed = kFormFeed;
          target_->Write(&form_feed, 1);
          frame_.ShowNotice(Padded(std::string(19, ' ') + "Interrupted", kBarWidth), kNoticeAttr);
          Pause(console_, 2);
          return kExitNotDone;
        }
        if (!failed) break;
      }
      percent_ = Percentage(position, length_);
      frame_.DrawProgress(percent_);
    }
  }

  pc::Console& console_;
  pc::Screen& screen_;
  Frame frame_;
  TargetOpener& opener_;
  std::vector<std::string>* notes_;
  pc::File print_file_;
  std::string print_file_name_;
  std::string target_name_;
  std::unique_ptr<Target> target_;
  int64_t length_ = 0;
  int percent_ = 0;
  bool message_shown_ = false;
};

}  // namespace

size_t ChunkSize(int64_t length, bool device) {
  if (device) return 1;
  if (length < 1000) return 16;
  if (length < 10000) return 128;
  if (length < 100000) return 1024;
  return 2048;
}

int Percentage(int64_t position, int64_t length) {
  if (length <= 0) return 100;  // nothing to send is all sent
  int64_t percent = position * 100 / length;
  return percent > 100 ? 100 : static_cast<int>(percent);
}

int PqsOutMain(pc::Console& console, const std::vector<std::string>& args, TargetOpener& opener,
               std::vector<std::string>* notes) {
  SignalGuard signals;
  Redirector redirector(console, opener, notes);
  return redirector.Run(args);
}

int PqsOutMain(pc::Console& console, const pc::Settings& settings,
               const std::vector<std::string>& args, std::vector<std::string>* notes) {
  const char* server = settings.Value("CUPS_SERVER");
  pc::CupsQueues queues(server ? server : "");
  // A key typed while a write waits for the printer is answered at once.
  PosixTargetOpener opener(
      settings, 1000, console.files(), [&console] { return !console.keyboard().PeekKey(); },
      &queues);
  return PqsOutMain(console, args, opener, notes);
}

int PqsOutProgram(const std::vector<std::string>& args, const pc::Settings& settings,
                  const pc::ConsoleOpener& open, std::FILE* out, std::FILE* err) {
  // A print job's command line always holds FFh: a print file named
  // "--help" still goes to its target.
  if (CommandTail(args).find('\xFF') == std::string::npos) {
    switch (pc::AskedFor(args)) {
      case pc::Asked::Help: return pc::WriteAnswer("pqs_out", kHelp, out, err);
      case pc::Asked::Version: {
        const std::string text = "pqs_out (Korrektura suite) " + std::string(kVersion) + "\n";
        return pc::WriteAnswer("pqs_out", text.c_str(), out, err);
      }
      case pc::Asked::Nothing: break;
    }
    // Named before a terminal is looked for: no print job looks so.
    for (const std::string& a : args) {
      if (a.size() > 1 && a[0] == '-') {
        std::fprintf(err, "pqs_out: unknown option '%s'\nTry 'pqs_out --help'.\n",
                     pc::Escaped(a).c_str());
        return pc::kExitUsage;
      }
    }
  }
  std::vector<std::string> warnings = pc::ConsoleSettingWarnings(settings);
  for (std::string& line : PortSettingWarnings(settings)) warnings.push_back(std::move(line));
  return pc::RunOnConsole("pqs_out", open, warnings, err,
                          [&](pc::Console& console, std::vector<std::string>& notes) {
                            return PqsOutMain(console, settings, args, &notes);
                          });
}

}  // namespace pqs
