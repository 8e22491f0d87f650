// The system's print scheduler, reached through its own library (libcups):
// raw jobs, made with Create-Job and sent as one document, so that a job
// that is not finished is cancelled whole and nothing half-sent prints.
#pragma once

#include <memory>
#include <string>

#include "pc/print_queues.h"

namespace pc {

class CupsQueues : public PrintQueues {
 public:
  // server: a host name (with ":port") or a socket's path, as the
  // CUPS_SERVER setting names it; empty: the library's own choice (its
  // client.conf, else the local scheduler).
  explicit CupsQueues(std::string server);

  std::unique_ptr<DeviceWriter> Open(const std::string& queue, const std::string& title,
                                     const DeviceWait& wait, std::string& reason) override;
  std::string DefaultQueue(const DeviceWait& wait, std::string& reason) override;

 private:
  std::string host_;
  int port_;
};

}  // namespace pc
