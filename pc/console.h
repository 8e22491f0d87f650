// The console: everything a program reaches of the machine. Programs take a
// Console& and call nothing else; the terminal and headless back ends are
// two implementations of it.
#pragma once

#include "pc/clock.h"
#include "pc/files.h"
#include "pc/keys.h"
#include "pc/screen.h"
#include "pc/system.h"

namespace pc {

class Console {
 public:
  virtual ~Console() = default;
  virtual Screen& screen() = 0;
  virtual Keyboard& keyboard() = 0;
  virtual Clock& clock() = 0;
  virtual Speaker& speaker() = 0;
  virtual System& system() = 0;
  // The files: the terminal back end's are the real disk, a test's its own.
  virtual Files& files() = 0;

  // Shows what changed on the screen now (back ends also do it by
  // themselves whenever the program waits).
  virtual void Present() = 0;
  // Around a child program: the terminal goes back to its original mode
  // with the cursor shown, then is taken back and drawn again in full.
  virtual void ReleaseTerminal() = 0;
  virtual void ReclaimTerminal() = 0;

  // SIGHUP and SIGTERM end a program at once unless it asks to hear of
  // them. Once asked, the first of them is only recorded (FinishSignal gives
  // its number, 0 while none came): nothing more is shown, and every wait
  // for a key or for time returns at once (a key read gives Key{}), so that
  // the program can finish its work and end.
  virtual void ReportFinishSignals() {}
  virtual int FinishSignal() const { return 0; }
};

}  // namespace pc
