// The BIOS tick clock (18.2 ticks a second) and the PC speaker.
#pragma once

#include <cstdint>

namespace pc {

inline constexpr double kTicksPerSecond = 1193182.0 / 65536.0;  // 18.2065
inline constexpr uint32_t kTicksPerDay = 0x1800B0;

class Clock {
 public:
  virtual ~Clock() = default;
  // Ticks counted from a fixed start; it only rises.
  virtual uint32_t Ticks() = 0;
  // Waits n ticks (the headless clock just moves on).
  virtual void WaitTicks(uint32_t n) = 0;
  // Waits until a key is waiting or n ticks have passed; the key stays in
  // the buffer. True when a key came.
  virtual bool WaitTicksOrKey(uint32_t n) = 0;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  // A tone of hz for ms milliseconds; returns after it. On a terminal it is
  // the bell followed by the wait.
  virtual void Tone(int hz, int ms) = 0;
};

}  // namespace pc
