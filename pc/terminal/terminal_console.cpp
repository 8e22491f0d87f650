// The console on a real terminal: raw mode, the renderer, the key decoder,
// the tick clock, and the signal handlers that give the terminal back.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/terminal/cp437.h"
#include "pc/terminal/key_decoder.h"
#include "pc/terminal/renderer.h"
#include "pc/terminal/terminal.h"

namespace pc {

Adapter ChooseAdapter(const char* pc_adapter, const char* no_color, const char* term) {
  Adapter forced;
  if (pc_adapter && ParseAdapter(pc_adapter, forced)) return forced;
  if (no_color && *no_color) return Adapter::MDA;
  std::string_view t = term ? term : "";
  auto ends_with = [&](std::string_view tail) {
    return t.size() >= tail.size() && t.substr(t.size() - tail.size()) == tail;
  };
  if (t.empty() || t == "dumb" || t.substr(0, 2) == "vt" || ends_with("-m") || ends_with("-mono"))
    return Adapter::MDA;
  return Adapter::VGA;
}

namespace {

constexpr int kFrameIntervalMs = 16;  // about 60 frames a second at most
constexpr size_t kTypeAhead = 256;    // keys kept unread; more are dropped
constexpr const char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr const char kMouseOff[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Writes everything, through short writes and interruptions. Safe in a
// signal handler.
void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, 100);
        continue;
      }
      return;  // the terminal is gone; nothing more to do
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// What a signal handler needs to give the terminal back. A process has one
// controlling terminal, and a handler can reach nothing but globals, so this
// one record is global; the console object owns it while it lives.
struct RestoreState {
  termios original{};
  volatile sig_atomic_t active = 0;  // a console holds the terminal
  volatile sig_atomic_t raw = 0;     // raw mode is on now
  // The bytes that reset the terminal, prepared in advance because a
  // handler may not format anything. Two copies: one is rewritten while the
  // other stays whole for a signal that comes in between.
  char bytes[2][128] = {};
  volatile sig_atomic_t length[2] = {0, 0};
  volatile sig_atomic_t current = 0;
  int winch_pipe[2] = {-1, -1};
  // SIGHUP and SIGTERM asked for as a request to finish, and the first that came.
  volatile sig_atomic_t report_finish = 0;
  volatile sig_atomic_t finish_signal = 0;
};
RestoreState g_restore;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction g_old_actions[sizeof(kEndingSignals) / sizeof(int)];
struct sigaction g_old_winch;

// Async-signal-safe: write() and tcsetattr() only.
void RestoreTerminalNow() {
  if (!g_restore.raw) return;
  int which = g_restore.current;
  WriteAll(STDOUT_FILENO, g_restore.bytes[which], static_cast<size_t>(g_restore.length[which]));
  tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.original);
  g_restore.raw = 0;
}

void OnEndingSignal(int sig) {
  int saved = errno;
  if (g_restore.report_finish && (sig == SIGHUP || sig == SIGTERM)) {
    // The program finishes its work by itself and gives the terminal back
    // at its end (a frame being written now is finished first); the pipe
    // wakes its waits.
    if (!g_restore.finish_signal) g_restore.finish_signal = sig;
    if (g_restore.winch_pipe[1] >= 0) {
      char c = 'f';
      ssize_t ignored = write(g_restore.winch_pipe[1], &c, 1);
      (void)ignored;
    }
    errno = saved;
    return;
  }
  RestoreTerminalNow();
  // End the way the signal would have ended us, so the parent sees it.
  struct sigaction dfl{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);  // blocked until this handler returns, then fatal
  errno = saved;
}

void OnWinch(int) {
  int saved = errno;
  if (g_restore.winch_pipe[1] >= 0) {
    char c = 'w';
    ssize_t ignored = write(g_restore.winch_pipe[1], &c, 1);
    (void)ignored;
  }
  errno = saved;
}

bool EnterRawMode() {
  termios raw = g_restore.original;
  // No break condition to SIGINT, no CR to NL (Enter must stay CR), no
  // parity check, no stripping of the 8th bit, no XON/XOFF flow control
  // (Ctrl-S and Ctrl-Q are keys).
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  // No output processing: the renderer places every byte itself.
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // 8-bit characters.
  raw.c_cflag |= CS8;
  // No echo, no line editing, no Ctrl-V literal next. ISIG stays on so that
  // Ctrl-C raises SIGINT: the break key ends the program at once.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  // Ctrl-Z and Ctrl-\ are keys here: stopping or dumping core would leave
  // the terminal raw behind a shell.
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  // read() returns what is there at once; poll() does the waiting.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  // TCSANOW keeps what was typed ahead, as the BIOS buffer would.
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
  g_restore.raw = 1;
  return true;
}

void InstallHandlers() {
  struct sigaction sa{};
  sa.sa_handler = OnEndingSignal;
  sigfillset(&sa.sa_mask);  // nothing else runs while the terminal is restored
  for (size_t i = 0; i < sizeof(kEndingSignals) / sizeof(int); ++i)
    sigaction(kEndingSignals[i], &sa, &g_old_actions[i]);
  struct sigaction winch{};
  winch.sa_handler = OnWinch;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &winch, &g_old_winch);
}

void RemoveHandlers() {
  for (size_t i = 0; i < sizeof(kEndingSignals) / sizeof(int); ++i)
    sigaction(kEndingSignals[i], &g_old_actions[i], nullptr);
  sigaction(SIGWINCH, &g_old_winch, nullptr);
}

class TerminalConsole;
// The console alive now, for a program that ends through exit() without
// destroying it: its last screen is still shown and the terminal given back.
TerminalConsole* g_live = nullptr;
void OnExit();

class TerminalConsole : public Console, private Keyboard, private Clock, private Speaker {
 public:
  TerminalConsole(const TerminalOptions& options, Adapter adapter)
      : options_(options), screen_(adapter), start_ms_(MonotonicMs()) {
    ReadSize();
    UpdateRestoreBytes();
    static bool exit_hook = (atexit(OnExit), true);
    (void)exit_hook;
    g_live = this;
  }

  ~TerminalConsole() override {
    g_live = nullptr;
    Present();
    if (mouse_on_) Send(kMouseOff);
    RestoreTerminalNow();
    RemoveHandlers();
    close(g_restore.winch_pipe[0]);
    close(g_restore.winch_pipe[1]);
    g_restore.winch_pipe[0] = g_restore.winch_pipe[1] = -1;
    g_restore.active = 0;
    g_restore.report_finish = 0;
    g_restore.finish_signal = 0;
  }

  Screen& screen() override { return screen_; }
  Keyboard& keyboard() override { return *this; }
  Clock& clock() override { return *this; }
  Speaker& speaker() override { return *this; }
  System& system() override { return system_; }

  void Present() override { Draw(true); }

  void ReleaseTerminal() override {
    Draw(true);
    RestoreTerminalNow();
    released_ = true;
  }

  void ReportFinishSignals() override { g_restore.report_finish = 1; }
  int FinishSignal() const override { return g_restore.finish_signal; }

  void ReclaimTerminal() override {
    if (Finishing()) return;
    released_ = false;
    if (!EnterRawMode()) return;
    if (mouse_on_) Send(kMouseOn);
    ReadSize();
    renderer_.Invalidate();
    screen_.Invalidate();
    Draw(true);
  }

 private:
  // --- Keyboard ---
  Key ReadKey() override {
    Draw(true);
    while (keys_.empty() && !Finishing()) Pump(-1);
    if (Finishing()) return Key{};
    Key key = keys_.front();
    keys_.pop_front();
    return key;
  }

  std::optional<Key> PeekKey() override {
    Draw(false);
    Pump(0);
    if (keys_.empty() || Finishing()) return std::nullopt;
    return keys_.front();
  }

  void FlushKeys() override {
    Pump(0);
    keys_.clear();
  }

  void EnableMouse(bool on) override {
    if (on == mouse_on_) return;
    mouse_on_ = on;
    Send(on ? kMouseOn : kMouseOff);
    if (!on) mouse_.clear();
  }

  std::optional<MouseEvent> PollMouse() override {
    Pump(0);
    if (mouse_.empty()) return std::nullopt;
    MouseEvent event = mouse_.front();
    mouse_.pop_front();
    return event;
  }

  void Idle() override {
    Draw(false);
    if (keys_.empty() && mouse_.empty() && !Finishing()) Pump(55);
  }

  // --- Clock ---
  uint32_t Ticks() override { return TicksAt(MonotonicMs()); }

  void WaitTicks(uint32_t n) override {
    Draw(true);
    int64_t until = MsOfTick(Ticks() + n);
    for (int64_t now = MonotonicMs(); now < until && !Finishing(); now = MonotonicMs())
      Pump(static_cast<int>(until - now));
  }

  bool WaitTicksOrKey(uint32_t n) override {
    Draw(true);
    int64_t until = MsOfTick(Ticks() + n);
    Pump(0);
    for (int64_t now = MonotonicMs(); keys_.empty() && now < until && !Finishing(); now = MonotonicMs())
      Pump(static_cast<int>(until - now));
    return !keys_.empty() && !Finishing();
  }

  // --- Speaker ---
  void Tone(int, int ms) override {
    Draw(true);
    Send("\a");
    int64_t until = MonotonicMs() + ms;
    for (int64_t now = MonotonicMs(); now < until && !Finishing(); now = MonotonicMs())
      Pump(static_cast<int>(until - now));
  }

  uint32_t TicksAt(int64_t ms) const {
    // Wraps as a 32-bit count would, after about seven years.
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<double>(ms - start_ms_) * kTicksPerSecond / 1000.0));
  }
  // The first millisecond at which the tick count reaches tick.
  int64_t MsOfTick(uint32_t tick) const {
    int64_t ms = start_ms_ + static_cast<int64_t>(static_cast<double>(tick) * 1000.0 / kTicksPerSecond);
    for (int i = 0; i < 100 && TicksAt(ms) < tick; ++i) ++ms;
    return ms;
  }

  // Asked to finish: nothing more is drawn; the terminal is given back at the end.
  static bool Finishing() { return g_restore.finish_signal != 0; }

  void Send(std::string_view bytes) {
    if (!released_ && !Finishing()) WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
  }

  void Draw(bool force) {
    if (released_ || Finishing()) return;
    if (!screen_.Claimed()) {
      SendConsoleText();
      return;
    }
    int64_t now = MonotonicMs();
    if (!force && now - last_frame_ms_ < kFrameIntervalMs) return;
    last_frame_ms_ = now;
    std::string frame = renderer_.Frame(screen_, cols_, rows_);
    if (frame.empty()) return;
    WriteAll(STDOUT_FILENO, frame.data(), frame.size());  // one write a frame
    UpdateRestoreBytes();
  }

  // Console text of a program that has not drawn yet goes out as it came,
  // at the terminal's own cursor, so nothing the user had there is lost.
  void SendConsoleText() {
    std::string text = screen_.TakeConsoleText();
    if (text.empty()) return;
    std::string out;
    for (char c : text) {
      uint8_t ch = static_cast<uint8_t>(c);
      if (ch == '\r' || ch == '\n' || ch == '\a' || ch == '\b') {
        out += c;
      } else {
        term::AppendCp437Utf8(out, ch);
      }
      if (ch != '\a') console_line_open_ = ch != '\r' && ch != '\n';
    }
    WriteAll(STDOUT_FILENO, out.data(), out.size());
    UpdateRestoreBytes();
  }

  void ReadSize() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      cols_ = ws.ws_col;
      rows_ = ws.ws_row;
    } else {
      cols_ = kColumns;
      rows_ = kRows;
    }
  }

  void OnResize() {
    int cols = cols_, rows = rows_;
    ReadSize();
    if (cols == cols_ && rows == rows_) return;
    screen_.Invalidate();
    Draw(true);
  }

  // The bytes that end our use of the terminal: colours reset, mouse off,
  // cursor shown and placed where the shell's prompt should come.
  void UpdateRestoreBytes() {
    std::string bytes = "\x1b[0m";
    bytes += kMouseOff;
    bytes += "\x1b[?25h";
    if (!screen_.Claimed()) {
      // Only console text went out: the prompt follows it on a line of its own.
      if (console_line_open_) bytes += "\r\n";
    } else if (!options_.keep_screen) {
      bytes += "\x1b[H\x1b[2J";
    } else {
      int rows = std::min(rows_, kRows);
      int below = renderer_.RowBelowContent(rows_);
      if (below < rows) {
        bytes += "\x1b[" + std::to_string(below + 1) + ";1H";
      } else {
        bytes += "\x1b[" + std::to_string(rows) + ";1H\r\n";
      }
    }
    int next = 1 - g_restore.current;
    size_t n = std::min(bytes.size(), sizeof(g_restore.bytes[0]));
    memcpy(g_restore.bytes[next], bytes.data(), n);
    g_restore.length[next] = static_cast<sig_atomic_t>(n);
    g_restore.current = next;
  }

  // Waits up to timeout_ms (-1: without end) for input, and decodes what came.
  void Pump(int timeout_ms) {
    int64_t now = MonotonicMs();
    int wait = timeout_ms;
    if (decoder_.NeedMore()) {
      int left = static_cast<int>(std::max<int64_t>(0, term::KeyDecoder::kEscTimeoutMs - (now - last_byte_ms_)));
      wait = wait < 0 ? left : std::min(wait, left);
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_restore.winch_pipe[0], POLLIN, 0}};
    int n = poll(fds, 2, wait);
    std::vector<term::InputEvent> events;
    if (n > 0 && (fds[1].revents & POLLIN)) {
      char drain[64];
      while (read(g_restore.winch_pipe[0], drain, sizeof drain) > 0) {
      }
      if (!Finishing()) OnResize();
    }
    if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buffer[4096];
      ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
      if (got > 0) {
        last_byte_ms_ = MonotonicMs();
        decoder_.Feed(std::string_view(buffer, static_cast<size_t>(got)), events);
      } else if (!Finishing() && ((fds[0].revents & (POLLHUP | POLLERR)) || (got < 0 && errno == EIO))) {
        // The terminal has gone: end as a hang-up would.
        raise(SIGHUP);
      }
    }
    if (decoder_.NeedMore()) decoder_.Elapsed(static_cast<int>(MonotonicMs() - last_byte_ms_), events);
    for (const term::InputEvent& e : events) {
      if (e.kind == term::InputEvent::Kind::Key) {
        if (keys_.size() < kTypeAhead) keys_.push_back(e.key);
      } else if (mouse_on_ && mouse_.size() < kTypeAhead) {
        mouse_.push_back(e.mouse);
      }
    }
  }

  TerminalOptions options_;
  Screen screen_;
  HostSystem system_;
  term::Renderer renderer_;
  term::KeyDecoder decoder_;
  std::deque<Key> keys_;
  std::deque<MouseEvent> mouse_;
  bool mouse_on_ = false;
  bool released_ = false;
  bool console_line_open_ = false;  // console text ended inside a line
  int cols_ = kColumns;
  int rows_ = kRows;
  int64_t start_ms_;
  int64_t last_frame_ms_ = 0;
  int64_t last_byte_ms_ = 0;
};

void OnExit() {
  if (g_live) g_live->Present();
  RestoreTerminalNow();
}

}  // namespace

void GiveBackTerminalNow() { RestoreTerminalNow(); }

std::unique_ptr<Console> OpenTerminalConsole(const TerminalOptions& options, std::string& error) {
  if (g_restore.active) {
    error = "the terminal is already in use";
    return nullptr;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return nullptr;
  }
  if (tcgetattr(STDIN_FILENO, &g_restore.original) != 0) {
    error = std::string("cannot read the terminal's mode: ") + strerror(errno);
    return nullptr;
  }
  if (pipe2(g_restore.winch_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot make a pipe: ") + strerror(errno);
    return nullptr;
  }
  Adapter adapter = ChooseAdapter(getenv("PC_ADAPTER"), getenv("NO_COLOR"), getenv("TERM"));
  g_restore.active = 1;
  InstallHandlers();
  if (!EnterRawMode()) {
    error = std::string("cannot set the terminal's mode: ") + strerror(errno);
    RemoveHandlers();
    close(g_restore.winch_pipe[0]);
    close(g_restore.winch_pipe[1]);
    g_restore.winch_pipe[0] = g_restore.winch_pipe[1] = -1;
    g_restore.active = 0;
    return nullptr;
  }
  return std::make_unique<TerminalConsole>(options, adapter);
}

}  // namespace pc
