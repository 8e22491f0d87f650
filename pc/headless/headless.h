// The headless back end: a console with no terminal, for tests.
//
// Input is a script of keys, mouse reports and pauses. Each event has an
// arrival time on a virtual clock: an event arrives when the clock reaches
// it, a pause pushes the later events further out. Waiting moves the clock
// on at once, so no test ever sleeps. A program that waits for a key after
// the script has run out gets Esc (and the console notes it), so every
// program can be driven to its end; one that polls sees no key.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/console.h"
#include "pc/files_fake.h"

namespace pc {

// Figures a test sets by hand.
class FakeSystem : public System {
 public:
  int64_t largest_free_block = 640LL * 1024 * 1024;
  std::vector<std::pair<char, std::string>> drive_folders;  // letter, folder
  std::vector<std::pair<char, DriveFigures>> drives;        // letter, figures
  std::optional<EmsFigures> ems;
  std::optional<uint64_t> xms = 0;

  int64_t LargestFreeBlock() override { return largest_free_block; }
  std::string DriveFolder(char letter) override;
  std::optional<DriveFigures> DriveSpace(char letter) override;
  std::optional<EmsFigures> Ems() override { return ems; }
  std::optional<uint64_t> XmsFreeBytes() override { return xms; }
};

struct ToneRecord {
  uint32_t at_tick;
  int hz;
  int ms;
};

class HeadlessConsole : public Console, private Keyboard, private Clock, private Speaker {
 public:
  explicit HeadlessConsole(Adapter adapter = Adapter::VGA);

  // --- the script ---
  void AddKey(Key key);
  // Characters and named keys: "abc{Enter}{Esc}{Down}{Ctrl+Left}{F2}{Pause:18}".
  // Names: Enter Esc Tab ShiftTab Backspace Space Up Down Left Right Home End
  // PgUp PgDn Ins Del F1..F12 Ctrl+Home Ctrl+End Ctrl+PgUp Ctrl+PgDn
  // Ctrl+Left Ctrl+Right; {U+20AC} is a character as a UTF-8 keyboard
  // sends it (pc::UnicodeKey); {Pause:N} waits N ticks; {Signal:N} delivers
  // signal N (SIGHUP 1, SIGTERM 15) when the program reaches it in its key
  // reads; {{ is a brace.
  // Returns false (and adds nothing) on a name it does not know.
  bool Type(std::string_view script);
  void AddPause(uint32_t ticks);
  void AddMouse(MouseEvent event);
  void AddSignal(int sig);

  // --- what happened ---
  uint32_t Now() const { return now_; }
  const std::vector<ToneRecord>& Tones() const { return tones_; }
  // Keys read after the script ran out (each answered with Esc).
  int ExhaustedReads() const { return exhausted_reads_; }
  size_t PendingEvents() const { return events_.size(); }
  int ReleaseCount() const { return releases_; }
  bool MouseEnabled() const { return mouse_enabled_; }
  // A signal delivered while the program did not ask to hear of it: a real
  // terminal would have ended the program there (0: none).
  int UnreportedSignal() const { return unreported_signal_; }

  // --- the screen while the program waits ---
  // A test looks at a dialog or notice while it is open through copies of
  // the screen taken as the program waits: before ReadKey takes its key, at
  // WaitTicks and WaitTicksOrKey, and at Idle when the screen changed since
  // the last copy (a polling loop would otherwise leave one per turn).
  enum class Wait : uint8_t { Key, Ticks, TicksOrKey, Idle };
  struct RecordedScreen {
    Wait wait;
    uint32_t ticks;  // the ticks asked for by WaitTicks and WaitTicksOrKey, else 0
    Screen screen;
  };
  // On starts a fresh list; off keeps the copies taken so far.
  void RecordScreens(bool on);
  const std::vector<RecordedScreen>& RecordedScreens() const { return recorded_; }

  void SetSystem(System* system) { system_ = system ? system : &fake_system_; }
  FakeSystem& fake_system() { return fake_system_; }
  // An empty in-memory disk of the console's own until a test hands in
  // another (a scratch folder, a fake with faults); nullptr: the own one.
  // The real disk is never taken unasked.
  void SetFiles(Files* files) { files_ = files ? files : &own_files_; }

  // --- Console ---
  Screen& screen() override { return screen_; }
  Keyboard& keyboard() override { return *this; }
  Clock& clock() override { return *this; }
  Speaker& speaker() override { return *this; }
  System& system() override { return *system_; }
  Files& files() override { return *files_; }
  void Present() override {}
  void ReleaseTerminal() override { ++releases_; }
  // What a child wrote is not known here; every cell is the terminal's again.
  void ReclaimTerminal() override { screen_.GiveBackAll(); }
  void ReportFinishSignals() override { report_finish_ = true; }
  int FinishSignal() const override { return finish_signal_; }

 private:
  struct Event {
    uint32_t at;
    enum class Kind : uint8_t { Key, Mouse, Signal } kind;
    Key key;
    MouseEvent mouse;
    int sig = 0;
  };

  // Keyboard
  Key ReadKey() override;
  std::optional<Key> PeekKey() override;
  void FlushKeys() override;
  void EnableMouse(bool on) override { mouse_enabled_ = on; }
  std::optional<MouseEvent> PollMouse() override;
  void Idle() override;
  // Clock
  uint32_t Ticks() override { return now_; }
  void WaitTicks(uint32_t n) override;
  bool WaitTicksOrKey(uint32_t n) override;
  // Speaker
  void Tone(int hz, int ms) override;

  const Event* NextArrived();
  void Deliver(int sig);
  // Delivers the signals that come before the next key; true once the
  // program has been told to finish.
  bool DeliverSignals(bool arrived_only);
  bool Finishing() const { return finish_signal_ != 0; }
  void Record(Wait wait, uint32_t ticks);

  Screen screen_;
  FakeSystem fake_system_;
  System* system_;
  MemoryFiles own_files_;
  Files* files_ = &own_files_;
  std::deque<Event> events_;
  uint32_t script_end_ = 0;  // arrival time of the next event added
  uint32_t now_ = 0;
  std::vector<ToneRecord> tones_;
  int exhausted_reads_ = 0;
  int releases_ = 0;
  bool mouse_enabled_ = false;
  bool report_finish_ = false;
  int finish_signal_ = 0;
  int unreported_signal_ = 0;
  int reads_after_finish_ = 0;
  bool recording_ = false;
  std::vector<RecordedScreen> recorded_;
  uint64_t recorded_generation_ = 0;  // the screen's generation at the last copy
};

}  // namespace pc
