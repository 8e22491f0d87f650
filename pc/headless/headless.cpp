/*
 * Plays a script of input events against a virtual clock, with no terminal behind it. Type and the
 * Add calls stamp each event with script_end_ and append it to events_; the reading and waiting
 * calls advance now_ and take events out as they fall due. ReadKey, PeekKey and the waits first
 * hand over signals queued ahead of the next key, and once a finish signal is noted they return
 * early. Screens and tones are noted on the way, so a test can inspect them afterwards. A shared
 * count of reads and idles past the script ends a program that never stops.
 */
#include "pc/headless/headless.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace pc {

namespace {

// A test that keeps reading keys long after its script ended is stuck in a
// loop; stop it loudly instead of hanging the test run.
constexpr int kMaxExhaustedReads = 100000;

// The transparent comparator lets Type look up a string_view slice of the script directly. Names
// match exactly, case included.
const std::map<std::string, Key, std::less<>>& NamedKeys() {
  static const std::map<std::string, Key, std::less<>> keys = {
      {"Enter", EnterKey()},
      {"Esc", EscKey()},
      {"Tab", TabKey()},
      {"ShiftTab", ShiftTabKey()},
      {"Backspace", BackspaceKey()},
      {"Space", CharKey(' ')},
      {"Up", ExtendedKey(scan::kUp)},
      {"Down", ExtendedKey(scan::kDown)},
      {"Left", ExtendedKey(scan::kLeft)},
      {"Right", ExtendedKey(scan::kRight)},
      {"Home", ExtendedKey(scan::kHome)},
      {"End", ExtendedKey(scan::kEnd)},
      {"PgUp", ExtendedKey(scan::kPgUp)},
      {"PgDn", ExtendedKey(scan::kPgDn)},
      {"Ins", ExtendedKey(scan::kIns)},
      {"Del", ExtendedKey(scan::kDel)},
      {"F1", ExtendedKey(0x3B)},
      {"F2", ExtendedKey(0x3C)},
      {"F3", ExtendedKey(0x3D)},
      {"F4", ExtendedKey(0x3E)},
      {"F5", ExtendedKey(0x3F)},
      {"F6", ExtendedKey(0x40)},
      {"F7", ExtendedKey(0x41)},
      {"F8", ExtendedKey(0x42)},
      {"F9", ExtendedKey(0x43)},
      {"F10", ExtendedKey(0x44)},
      {"F11", ExtendedKey(scan::kF11)},
      {"F12", ExtendedKey(scan::kF12)},
      {"Ctrl+Home", ExtendedKey(scan::kCtrlHome)},
      {"Ctrl+End", ExtendedKey(scan::kCtrlEnd)},
      {"Ctrl+PgUp", ExtendedKey(scan::kCtrlPgUp)},
      {"Ctrl+PgDn", ExtendedKey(scan::kCtrlPgDn)},
      {"Ctrl+Left", ExtendedKey(scan::kCtrlLeft)},
      {"Ctrl+Right", ExtendedKey(scan::kCtrlRight)},
  };
  return keys;
}

}  // namespace

// The first entry for a letter wins; a letter without an entry gives an empty string.
std::string FakeSystem::DriveFolder(char letter) {
  for (auto& [l, folder] : drive_folders)
    if (l == letter) return folder;
  return {};
}

std::optional<DriveFigures> FakeSystem::DriveSpace(char letter) {
  for (auto& [l, figures] : drives)
    if (l == letter) return figures;
  return std::nullopt;
}

HeadlessConsole::HeadlessConsole(Adapter adapter) : screen_(adapter), system_(&fake_system_) {}

void HeadlessConsole::AddKey(Key key) {
  Event e{};
  e.at = script_end_;
  e.kind = Event::Kind::Key;
  e.key = key;
  events_.push_back(e);
}

// A pause is not an event: it only moves the stamp of whatever is added next. A key, AddPause(18)
// and another key on a fresh console arrive at ticks 0 and 18.
void HeadlessConsole::AddPause(uint32_t ticks) { script_end_ += ticks; }

void HeadlessConsole::AddMouse(MouseEvent event) {
  Event e{};
  e.at = script_end_;
  e.kind = Event::Kind::Mouse;
  e.mouse = event;
  events_.push_back(e);
}

void HeadlessConsole::AddSignal(int sig) {
  Event e{};
  e.at = script_end_;
  e.kind = Event::Kind::Signal;
  e.sig = sig;
  events_.push_back(e);
}

// Each slot keeps the first signal it gets. A signal that comes before ReportFinishSignals lands
// in unreported_signal_, which does not make Finishing true, so the program runs on.
void HeadlessConsole::Deliver(int sig) {
  if (!report_finish_) {
    if (unreported_signal_ == 0) unreported_signal_ = sig;
  } else if (finish_signal_ == 0) {
    finish_signal_ = sig;
  }
}

// With arrived_only the clock stays put and later signals wait; without it the clock jumps to each
// signal, as a blocking read would. A key stops the scan, so signals behind it wait until it is
// taken, while mouse reports are passed over and stay queued. With now_ 0, a signal at 5 and a key
// at 9, false delivers the signal and leaves now_ at 5; true delivers nothing.
bool HeadlessConsole::DeliverSignals(bool arrived_only) {
  for (auto it = events_.begin(); it != events_.end();) {
    if (arrived_only && it->at > now_) break;
    if (it->kind == Event::Kind::Key) break;
    if (it->kind == Event::Kind::Signal) {
      if (it->at > now_) now_ = it->at;
      Deliver(it->sig);
      it = events_.erase(it);
    } else {
      ++it;
    }
  }
  return Finishing();
}

// Events and the new end time are gathered in locals and committed only after the whole script has
// parsed, so a bad name halfway leaves the queue and script_end_ untouched.
bool HeadlessConsole::Type(std::string_view script) {
  std::vector<Event> parsed;
  uint32_t end = script_end_;
  for (size_t i = 0; i < script.size(); ++i) {
    char c = script[i];
    Event e{};
    e.kind = Event::Kind::Key;
    // Must be tested before the name branch, which would otherwise search for a closing brace and
    // take the second brace as part of a name.
    if (c == '{' && i + 1 < script.size() && script[i + 1] == '{') {
      e.key = CharKey('{');
      ++i;
    } else if (c == '{') {
      size_t close = script.find('}', i);
      if (close == std::string_view::npos) return false;
      std::string_view name = script.substr(i + 1, close - i - 1);
      i = close;
      if (name.substr(0, 6) == "Pause:") {
        end +=
            static_cast<uint32_t>(std::strtoul(std::string(name.substr(6)).c_str(), nullptr, 10));
        continue;
      }
      if (name.substr(0, 7) == "Signal:") {
        e.kind = Event::Kind::Signal;
        e.sig = static_cast<int>(std::strtol(std::string(name.substr(7)).c_str(), nullptr, 10));
        e.at = end;
        parsed.push_back(e);
        continue;
      }
      if (name.substr(0, 2) == "U+") {
        // A character as a UTF-8 keyboard sends it.
        char* end_of_number = nullptr;
        const std::string digits(name.substr(2));
        const unsigned long code = std::strtoul(digits.c_str(), &end_of_number, 16);
        // The end pointer must stand at the terminator, so {U+20ACx} is refused, as are {U+}, zero
        // and anything past the last Unicode code point.
        if (digits.empty() || *end_of_number != 0 || code == 0 || code > 0x10FFFF) return false;
        e.key = UnicodeKey(static_cast<char32_t>(code));
        e.at = end;
        parsed.push_back(e);
        continue;
      }
      auto it = NamedKeys().find(name);
      if (it == NamedKeys().end()) return false;
      e.key = it->second;
    } else {
      // Each byte becomes a key of its own, so a multi-byte UTF-8 character written plainly gives
      // several keys; {U+...} gives one.
      e.key = CharKey(static_cast<uint8_t>(c));
    }
    e.at = end;
    parsed.push_back(e);
  }
  for (const Event& e : parsed) events_.push_back(e);
  script_end_ = end;
  return true;
}

// The pointer leads into events_, so use it before anything is erased from the queue.
const HeadlessConsole::Event* HeadlessConsole::NextArrived() {
  for (const Event& e : events_) {
    if (e.at > now_) return nullptr;
    if (e.kind == Event::Kind::Key) return &e;
  }
  return nullptr;
}

std::optional<Key> HeadlessConsole::PeekKey() {
  if (DeliverSignals(true)) return std::nullopt;
  const Event* e = NextArrived();
  if (!e) return std::nullopt;
  return e->key;
}

void HeadlessConsole::RecordScreens(bool on) {
  if (on) recorded_.clear();
  recording_ = on;
}

// Idle copies are skipped while the screen generation is unchanged. The empty check makes the
// first Idle after a fresh start record a copy even if the generation equals that of an earlier
// recording.
void HeadlessConsole::Record(Wait wait, uint32_t ticks) {
  // After a finish request nothing is shown any more.
  if (!recording_ || Finishing()) return;
  if (wait == Wait::Idle && !recorded_.empty() && screen_.Generation() == recorded_generation_)
    return;
  recorded_.push_back(RecordedScreen{wait, ticks, screen_});
  recorded_generation_ = screen_.Generation();
}

// Takes the first key in the queue, jumping the clock to its arrival if need be. Mouse reports
// ahead of it stay queued for PollMouse.
Key HeadlessConsole::ReadKey() {
  Record(Wait::Key, 0);
  if (DeliverSignals(false)) {
    if (++reads_after_finish_ > kMaxExhaustedReads) {
      std::fprintf(stderr,
                   "headless console: the program keeps reading keys after a finish signal\n");
      std::abort();
    }
    // A default key has ascii 0 and scan 0: it counts as extended and NameOf gives Other, so it is
    // not mistaken for Esc.
    return Key{};
  }
  for (auto it = events_.begin(); it != events_.end(); ++it) {
    if (it->kind != Event::Kind::Key) continue;
    if (it->at > now_) now_ = it->at;
    Key key = it->key;
    events_.erase(it);
    return key;
  }
  if (++exhausted_reads_ > kMaxExhaustedReads) {
    std::fprintf(stderr, "headless console: the program keeps reading keys past its script\n");
    std::abort();
  }
  // Time still passes on a read past the script, so a program that also watches the clock moves
  // on.
  now_ += 1;
  return EscKey();
}

// Only keys that have arrived by now_ are dropped; later ones count as typed after the flush.
// Mouse reports and signals are kept.
void HeadlessConsole::FlushKeys() {
  for (auto it = events_.begin(); it != events_.end();) {
    if (it->kind == Event::Kind::Key && it->at <= now_) {
      it = events_.erase(it);
    } else {
      ++it;
    }
  }
}

// Passes over arrived keys and signals, so a report can be taken ahead of an older key. While the
// mouse is disabled, reports stay queued.
std::optional<MouseEvent> HeadlessConsole::PollMouse() {
  if (!mouse_enabled_) return std::nullopt;
  for (auto it = events_.begin(); it != events_.end(); ++it) {
    if (it->at > now_) return std::nullopt;
    if (it->kind == Event::Kind::Mouse) {
      MouseEvent m = it->mouse;
      events_.erase(it);
      return m;
    }
  }
  return std::nullopt;
}

void HeadlessConsole::Idle() {
  Record(Wait::Idle, 0);
  if (DeliverSignals(true)) return;
  if (events_.empty()) {
    // Nothing more will ever come: answer as a user who gives up would.
    if (++exhausted_reads_ > kMaxExhaustedReads) {
      std::fprintf(stderr, "headless console: the program keeps waiting past its script\n");
      std::abort();
    }
    // The Esc is queued as already arrived, so the next PeekKey or ReadKey finds it.
    Event e{};
    e.at = now_;
    e.kind = Event::Kind::Key;
    e.key = EscKey();
    events_.push_back(e);
    return;
  }
  now_ += 1;
  // With now_ 0 and the front event at 18, the step above gives 1 and the jump 18.
  if (!events_.empty() && events_.front().at > now_ && !PeekKey()) {
    // Jump straight to the next event rather than tick by tick.
    now_ = events_.front().at;
  }
}

void HeadlessConsole::WaitTicks(uint32_t n) {
  Record(Wait::Ticks, n);
  if (DeliverSignals(true)) return;
  now_ += n;
}

// The key is left in the queue for the caller to read. The deadline is inclusive: with now_ 10 and
// n 5, a key at 15 gives true and one at 16 gives false, the clock ending at 15 both times.
bool HeadlessConsole::WaitTicksOrKey(uint32_t n) {
  Record(Wait::TicksOrKey, n);
  if (DeliverSignals(true)) return false;
  uint32_t deadline = now_ + n;
  for (const Event& e : events_) {
    if (e.kind != Event::Kind::Key) continue;
    if (e.at <= deadline) {
      if (e.at > now_) now_ = e.at;
      return true;
    }
    break;
  }
  now_ = deadline;
  return false;
}

// The record holds the tick the tone starts at; the clock then moves on by its length, rounded to
// the nearest tick, so a tone under half a tick is recorded but takes no time.
void HeadlessConsole::Tone(int hz, int ms) {
  if (Finishing()) return;
  tones_.push_back(ToneRecord{now_, hz, ms});
  now_ += static_cast<uint32_t>(std::lround(ms * kTicksPerSecond / 1000.0));
}

}  // namespace pc
