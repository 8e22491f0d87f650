// Writing a print job where it goes: a port's device, a spooler's FIFO, a
// file, or a queue of the print scheduler (print_queues.h). Writes never
// block for long: a target that does not take a byte within the wait has
// refused it, so an off-line printer is a result the caller shows (a
// prompt) instead of a hang. The in-memory writer for tests is in
// device_writer_fake.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "pc/files.h"

namespace pc {

class DeviceWriter {
 public:
  virtual ~DeviceWriter() = default;
  // Sends count bytes and returns how many the target took for good. Fewer
  // than count is a refused write; the caller sends the rest again.
  // A seekable file takes all or nothing: what it took of a refused write is
  // cut off again, so a retry never leaves bytes twice in it.
  virtual size_t Write(const uint8_t* data, size_t count) = 0;
  // The job is whole and goes on (a queue starts printing it); false when
  // it was not taken, with Lost() saying why. A writer ended without it
  // abandons its job: a queue cancels it, so nothing half-sent prints.
  virtual bool Finish() { return true; }
  // Why the job cannot go on at all (the scheduler dropped it half-sent, the
  // queue is gone); empty while a write sent again may still be taken.
  virtual std::string Lost() const { return {}; }
};

// How long a write waits for its target to take more.
struct DeviceWait {
  int wait_ms = 1000;
  // Asked about once a tick while a write waits; false (a key was typed)
  // ends the wait as a refusal, so the user's answer is read at once.
  std::function<bool()> keep_waiting;
};

// The open file (made by Files::Create) written from its start on, or
// after what it held when it was opened to append; nullptr when it has no
// descriptor of the system's.
std::unique_ptr<DeviceWriter> FileWriter(const File& file, const DeviceWait& wait);

// A port's device, FIFO or spool file at path (exact; a link is followed,
// in a sticky world-writable folder only the user's own or the folder
// owner's: refused tells why not), written at its end and never emptied.
// nullptr when there is nothing at path or it cannot be opened; one that is
// there but not ready (a FIFO whose spooler has not started, a busy or
// off-line printer) gives a writer that refuses until it opens.
std::unique_ptr<DeviceWriter> PortWriter(Files& files, const std::string& path,
                                         const DeviceWait& wait, std::string* refused = nullptr);

// The file an open descriptor is (a print file, to tell it from its
// target); nullopt when the system cannot say.
std::optional<FileId> DescriptorId(int fd);

}  // namespace pc
