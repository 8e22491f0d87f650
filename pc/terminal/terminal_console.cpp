// The console on a real terminal: raw mode, the renderer, the key decoder,
// the tick clock, and the signal handlers that give the terminal back.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

#include "pc/files.h"
#include "pc/terminal/cp437.h"
#include "pc/terminal/key_decoder.h"
#include "pc/terminal/renderer.h"
#include "pc/terminal/terminal.h"

namespace pc {

bool HasAlternateScreen(const char* term) {
  std::string_view t = term ? term : "";
  return !(t.empty() || t == "dumb" || t == "linux" || IsVtModel(t));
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
//
// The bytes a handler sends are prepared in advance because a handler may
// not format anything. Two copies of each: one is rewritten while the other
// stays whole for a signal that comes in between.
template <size_t N>
struct PreparedBytes {
  char bytes[2][N] = {};
  volatile sig_atomic_t length[2] = {0, 0};
  volatile sig_atomic_t current = 0;
  void Set(std::string_view text) {
    int next = 1 - current;
    size_t n = std::min(text.size(), N);
    memcpy(bytes[next], text.data(), n);
    length[next] = static_cast<sig_atomic_t>(n);
    // A handler that sees the new current must see its bytes whole: the
    // compiler may not move the copy past the switch.
    std::atomic_signal_fence(std::memory_order_release);
    current = next;
  }
};

// A whole screen of cells with their colours fits.
constexpr size_t kEndBytes = size_t{96} * 1024;

struct RestoreState {
  termios original{};
  termios raw_mode{};
  volatile sig_atomic_t active = 0;     // a console holds the terminal
  volatile sig_atomic_t raw = 0;        // raw mode is on now
  volatile sig_atomic_t released = 0;   // a child has the terminal
  volatile sig_atomic_t suspended = 0;  // given back for a job-control stop
  PreparedBytes<kEndBytes> end;         // for good: the program's last screen stays
  PreparedBytes<256> suspend;           // for a stop: the terminal as it was
  PreparedBytes<64> resume;             // after the stop
  int winch_pipe[2] = {-1, -1};
  // SIGHUP and SIGTERM asked for as a request to finish, and the first that came.
  volatile sig_atomic_t report_finish = 0;
  volatile sig_atomic_t finish_signal = 0;
};
RestoreState g_restore;

constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                  SIGABRT, SIGBUS,  SIGFPE, SIGILL};
struct sigaction g_old_actions[sizeof(kEndingSignals) / sizeof(int)];
struct sigaction g_old_winch;
struct sigaction g_old_tstp;
struct sigaction g_old_cont;

template <size_t N>
void SendPrepared(const PreparedBytes<N>& prepared) {
  int which = prepared.current;
  std::atomic_signal_fence(std::memory_order_acquire);  // pairs with Set's
  WriteAll(STDOUT_FILENO, prepared.bytes[which], static_cast<size_t>(prepared.length[which]));
}

// Async-signal-safe: write() and tcsetattr() only.
void RestoreTerminalNow() {
  if (!g_restore.raw) return;
  SendPrepared(g_restore.end);
  tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.original);
  g_restore.raw = 0;
}

void Notify(char what) {
  if (g_restore.winch_pipe[1] < 0) return;
  ssize_t ignored = write(g_restore.winch_pipe[1], &what, 1);
  (void)ignored;
}

void OnContinue(int);

// A job-control stop (kill -TSTP): the terminal goes back to the shell in
// its usual mode, then the process stops as it would have without us.
void OnStop(int) {
  int saved = errno;
  if (g_restore.raw && !g_restore.released) {
    SendPrepared(g_restore.suspend);
    tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.original);
    g_restore.raw = 0;
    g_restore.suspended = 1;
  }
  struct sigaction dfl {
  }, mine{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &mine);
  raise(SIGTSTP);  // pending while this handler runs
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // stops here until SIGCONT
  sigaction(SIGTSTP, &mine, nullptr);
  // In a process group that no shell watches over the stop is dropped, and
  // no SIGCONT follows: take the terminal back at once.
  if (g_restore.suspended) OnContinue(SIGCONT);
  errno = saved;
}

// Going on after any stop: the shell may have set the terminal its own way,
// so it is taken again and drawn anew (by the main loop, told through the pipe).
void OnContinue(int) {
  int saved = errno;
  if (g_restore.active && !g_restore.released) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.raw_mode);
    g_restore.raw = 1;
    if (g_restore.suspended) SendPrepared(g_restore.resume);
    g_restore.suspended = 0;
    Notify('c');
  }
  errno = saved;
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
  // A cancel leaves no half-written temporary file for the next run to
  // stop at.
  RemoveBreakFiles();
  // End the way the signal would have ended us, so the parent sees it.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);  // blocked until this handler returns, then fatal
  errno = saved;
}

void OnWinch(int) {
  int saved = errno;
  Notify('w');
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
  g_restore.raw_mode = raw;
  g_restore.raw = 1;
  return true;
}

void InstallHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnEndingSignal;
  sigfillset(&sa.sa_mask);  // nothing else runs while the terminal is restored
  for (size_t i = 0; i < sizeof(kEndingSignals) / sizeof(int); ++i)
    sigaction(kEndingSignals[i], &sa, &g_old_actions[i]);
  struct sigaction winch {};
  winch.sa_handler = OnWinch;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &winch, &g_old_winch);
  struct sigaction job {};
  job.sa_handler = OnStop;
  sigemptyset(&job.sa_mask);
  job.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &job, &g_old_tstp);
  job.sa_handler = OnContinue;
  sigaction(SIGCONT, &job, &g_old_cont);
}

void RemoveHandlers() {
  for (size_t i = 0; i < sizeof(kEndingSignals) / sizeof(int); ++i)
    sigaction(kEndingSignals[i], &g_old_actions[i], nullptr);
  sigaction(SIGWINCH, &g_old_winch, nullptr);
  sigaction(SIGTSTP, &g_old_tstp, nullptr);
  sigaction(SIGCONT, &g_old_cont, nullptr);
}

class TerminalConsole;
// The console alive now, for a program that ends through exit() without
// destroying it: its last screen is still shown and the terminal given back.
TerminalConsole* g_live = nullptr;
void OnExit();

class TerminalConsole : public Console, private Keyboard, private Clock, private Speaker {
 public:
  TerminalConsole(const TerminalOptions& options, Adapter adapter)
      : options_(options), screen_(adapter), system_(options.settings), start_ms_(MonotonicMs()) {
    renderer_.UseAlternateScreen(HasAlternateScreen(options.settings.Value("TERM")));
    renderer_.UseUnicode(
        term::DrawsUnicode(options.settings.Value("TERM"), options.settings.Value("LC_ALL"),
                           options.settings.Value("LC_CTYPE"), options.settings.Value("LANG")));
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
  Files& files() override { return DiskFiles(); }

  void Present() override { Draw(true); }

  // The child gets the terminal showing our screen, on the normal screen,
  // with the cursor where ours is.
  void ReleaseTerminal() override {
    Draw(true);
    if (g_restore.raw) {
      std::string bytes =
          screen_.Claimed() ? renderer_.Release(screen_, term::LetGo::Child) : "\x1b[0m\x1b[?25h";
      bytes += kMouseOff;
      g_restore.released = 1;
      WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
      tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.original);
      g_restore.raw = 0;
    }
    g_restore.released = 1;
    released_ = true;
  }

  void ReportFinishSignals() override { g_restore.report_finish = 1; }
  int FinishSignal() const override { return g_restore.finish_signal; }

  // Whatever the child left is the terminal's: only what we draw from now
  // on goes over it.
  void ReclaimTerminal() override {
    if (Finishing()) return;
    released_ = false;
    g_restore.released = 0;
    if (!EnterRawMode()) return;
    if (mouse_on_) Send(kMouseOn);
    ReadSize();
    screen_.GiveBackAll();
    renderer_.Invalidate();
    Draw(true);
    UpdateRestoreBytes();  // the renderer's state changed even if nothing was drawn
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
    // A loop that looks for a key between small pieces of work (a copy of
    // many chunks) would pay a system call each time; the terminal is asked
    // at most once a millisecond, which no typist notices.
    int64_t now = MonotonicMs();
    if (keys_.empty() && now != last_peek_ms_) {
      last_peek_ms_ = now;
      Pump(0);
    }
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
    UpdateRestoreBytes();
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
    for (int64_t now = MonotonicMs(); keys_.empty() && now < until && !Finishing();
         now = MonotonicMs())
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
    return static_cast<uint32_t>(
        static_cast<uint64_t>(static_cast<double>(ms - start_ms_) * kTicksPerSecond / 1000.0));
  }
  // The first millisecond at which the tick count reaches tick.
  int64_t MsOfTick(uint32_t tick) const {
    int64_t ms =
        start_ms_ + static_cast<int64_t>(static_cast<double>(tick) * 1000.0 / kTicksPerSecond);
    for (int i = 0; i < 100 && TicksAt(ms) < tick; ++i) ++ms;
    return ms;
  }

  // Asked to finish: nothing more is drawn; the terminal is given back at the end.
  static bool Finishing() { return g_restore.finish_signal != 0; }

  void Send(std::string_view bytes) const {
    if (!released_ && !Finishing()) WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
  }

  void Draw(bool force) {
    if (released_ || Finishing() || !g_restore.raw) return;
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

  // After a stop the shell had the terminal: draw it all again.
  void OnContinued() {
    ReadSize();
    renderer_.Invalidate();
    Draw(true);
    UpdateRestoreBytes();
  }

  void OnResize() {
    int cols = cols_, rows = rows_;
    ReadSize();
    if (cols == cols_ && rows == rows_) return;
    screen_.Invalidate();
    Draw(true);
  }

  // The bytes that end our use of the terminal: colours reset, mouse off,
  // cursor shown and placed where the shell's prompt should come; and those
  // that lend it to the shell for a stop and take it back after.
  void UpdateRestoreBytes() {
    std::string end, suspend;
    if (!screen_.Claimed()) {
      end = "\x1b[0m\x1b[?25h";
      // Only console text went out: the prompt follows it on a line of its own.
      if (console_line_open_) end += "\r\n";
      suspend = end;
    } else if (!options_.keep_screen) {
      end = "\x1b[0m\x1b[?25h";
      if (renderer_.OnAlternateScreen()) end = "\x1b[?1049l" + end;
      end += "\x1b[H\x1b[2J";
      suspend = end;
    } else {
      term::Renderer ending = renderer_;
      end = ending.Release(screen_, term::LetGo::End);
      if (end.size() + sizeof kMouseOff > kEndBytes) {
        // Too much to replay: the terminal's own screen comes back bare.
        end = renderer_.OnAlternateScreen() ? "\x1b[?1049l\x1b[0m\x1b[?25h" : "\x1b[0m\x1b[?25h";
      }
      term::Renderer stopping = renderer_;
      suspend = stopping.Release(screen_, term::LetGo::Suspend);
    }
    g_restore.end.Set(std::string(kMouseOff) + end);
    g_restore.suspend.Set(std::string(kMouseOff) + suspend);
    std::string resume = renderer_.ResumeBytes();
    if (mouse_on_) resume += kMouseOn;
    g_restore.resume.Set(resume);
  }

  // Waits up to timeout_ms (-1: without end) for input, and decodes what came.
  void Pump(int timeout_ms) {
    int64_t now = MonotonicMs();
    int wait = timeout_ms;
    if (decoder_.NeedMore()) {
      int left = static_cast<int>(
          std::max<int64_t>(0, term::KeyDecoder::kEscTimeoutMs - (now - last_byte_ms_)));
      wait = wait < 0 ? left : std::min(wait, left);
    }
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_restore.winch_pipe[0], POLLIN, 0}};
    int n = poll(fds, 2, wait);
    std::vector<term::InputEvent> events;
    if (n > 0 && (fds[1].revents & POLLIN)) {
      char drain[64];
      bool resumed = false;
      for (ssize_t got; (got = read(g_restore.winch_pipe[0], drain, sizeof drain)) > 0;)
        resumed = resumed || std::string_view(drain, static_cast<size_t>(got)).find('c') !=
                                 std::string_view::npos;
      if (Finishing()) {
        // Nothing more is drawn: the end gives the terminal back.
      } else if (resumed) {
        OnContinued();
      } else {
        OnResize();
      }
    }
    if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buffer[4096];
      ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
      if (got > 0) {
        last_byte_ms_ = MonotonicMs();
        decoder_.Feed(std::string_view(buffer, static_cast<size_t>(got)), events);
      } else if (!Finishing() &&
                 ((fds[0].revents & (POLLHUP | POLLERR)) || (got < 0 && errno == EIO))) {
        // The terminal has gone: end as a hang-up would.
        raise(SIGHUP);
      }
    }
    if (decoder_.NeedMore())
      decoder_.Elapsed(static_cast<int>(MonotonicMs() - last_byte_ms_), events);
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
  int64_t last_peek_ms_ = -1;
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
  const Settings& settings = options.settings;
  Adapter adapter = ChooseAdapter(settings.Value("PC_ADAPTER"), settings.Value("NO_COLOR"),
                                  settings.Value("TERM"));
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
