// The print scheduler's queues (the system's CUPS, cups/cups_queues.h),
// behind an interface so that a test hands in the fake
// (device_writer_fake.h). A job is raw: its bytes reach the printer
// exactly as written, form feeds and all.
#pragma once

#include <memory>
#include <string>

#include "pc/device_writer.h"

namespace pc {

class PrintQueues {
 public:
  virtual ~PrintQueues() = default;
  // A job named title for queue (empty: the default destination). nullptr
  // when the scheduler refuses it outright (no such queue, no default
  // destination), with its reason in reason. A scheduler that cannot be
  // reached or does not answer, and a queue that does not accept jobs now,
  // give a writer that refuses each write until they do.
  virtual std::unique_ptr<DeviceWriter> Open(const std::string& queue, const std::string& title,
                                             const DeviceWait& wait, std::string& reason) = 0;
  // The default destination's name; empty, with the reason, when there is
  // none or the scheduler cannot be asked.
  virtual std::string DefaultQueue(const DeviceWait& wait, std::string& reason) = 0;
};

}  // namespace pc
