#include "pc/cups/cups_queues.h"

#include <cups/cups.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace pc {

namespace {

constexpr int kTickMs = 55;

// How long a question to the scheduler may go unanswered: each tick of
// silence asks here. A negative limit waits as long as keep_waiting agrees
// (a job half-sent cannot be taken up again on a new connection).
struct Patience {
  int limit_ms = 0;
  std::function<bool()> keep_waiting;
  int waited_ms = 0;
};

int KeepWaiting(http_t*, void* data) {
  auto& patience = *static_cast<Patience*>(data);
  patience.waited_ms += kTickMs;
  if (patience.keep_waiting && !patience.keep_waiting()) return 0;
  return patience.limit_ms < 0 || patience.waited_ms < patience.limit_ms ? 1 : 0;
}

// A password asked for on the terminal would write over the program's
// screen; a queue that wants one refuses the job instead.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

enum class Outcome : uint8_t { Taken, NotNow, Refused };

// A refusal the scheduler would give again (no such queue, not allowed, a
// bad request) ends the job; a busy, stopped or rejecting one may take it later.
Outcome Judged(ipp_status_t status) {
  if (status >= IPP_STATUS_ERROR_BAD_REQUEST && status < IPP_STATUS_ERROR_INTERNAL &&
      status != IPP_STATUS_ERROR_TIMEOUT) {
    return Outcome::Refused;
  }
  return Outcome::NotNow;
}

class Scheduler {
 public:
  Scheduler(std::string host, int port) : host_(std::move(host)), port_(port) {}

  // A connection whose waits ask patience; nullptr, with the reason, when
  // the scheduler cannot be reached.
  Http Connect(Patience& patience, std::string& reason) const {
    Http http(httpConnect2(host_.c_str(), port_, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED,
                           1, patience.limit_ms < 0 ? 30000 : patience.limit_ms, nullptr));
    if (!http) {
      reason = "cannot reach the print scheduler at " + host_ + ": " + std::strerror(errno);
      return nullptr;
    }
    httpSetTimeout(http.get(), kTickMs / 1000.0, KeepWaiting, &patience);
    return http;
  }

  // The default destination's name, asked on http.
  static Outcome Default(http_t* http, std::string& name, std::string& reason) {
    cups_dest_t* dest = cupsGetNamedDest(http, nullptr, nullptr);
    if (!dest) {
      reason = cupsLastErrorString();
      if (cupsLastError() == IPP_STATUS_OK) reason = "no default destination";
      return cupsLastError() <= IPP_STATUS_OK_CONFLICTING ? Outcome::Refused
                                                          : Judged(cupsLastError());
    }
    name = dest->name;
    cupsFreeDests(1, dest);
    return Outcome::Taken;
  }

  // Whether queue takes jobs now. Asked with a question that leaves nothing
  // behind, so a scheduler that answers late finds no stray job of ours.
  Outcome Accepting(http_t* http, const std::string& queue, std::string& reason) const {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    std::array<char, HTTP_MAX_URI> uri{};
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri.data(), static_cast<int>(uri.size()), "ipp", nullptr,
                     "localhost", port_, "/printers/%s", queue.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.data());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-is-accepting-jobs");
    ipp_t* response = cupsDoRequest(http, request, "/");
    Outcome outcome = Outcome::Taken;
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
      reason = cupsLastErrorString();
      outcome = response ? Judged(cupsLastError()) : Outcome::NotNow;
    } else if (ipp_attribute_t* accepting =
                   ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
               accepting && !ippGetBoolean(accepting, 0)) {
      reason = queue + " is not accepting jobs";
      outcome = Outcome::NotNow;
    }
    ippDelete(response);
    return outcome;
  }

 private:
  std::string host_;
  int port_;
};

// One raw job. Until the scheduler has taken it (it answers, the queue
// accepts), each write asks again and is refused; then the bytes stream
// into its one document. The job is made at the first byte: the
// scheduler refuses a job without one, and an empty print file prints
// nothing anyway.
class CupsJob : public DeviceWriter {
 public:
  CupsJob(Scheduler scheduler, std::string queue, std::string title, DeviceWait wait)
      : scheduler_(std::move(scheduler)),
        queue_(std::move(queue)),
        title_(std::move(title)),
        wait_(std::move(wait)) {}
  ~CupsJob() override {
    if (job_id_ > 0 && !finished_) Cancel();
  }
  CupsJob(const CupsJob&) = delete;
  CupsJob& operator=(const CupsJob&) = delete;

  // Asks whether the queue takes jobs now, on a connection kept for the job.
  Outcome Ask(std::string& reason) {
    patience_ = {wait_.wait_ms, wait_.keep_waiting};
    http_ = scheduler_.Connect(patience_, reason);
    if (!http_) return Outcome::NotNow;
    Outcome outcome = Outcome::Taken;
    name_ = queue_;
    if (name_.empty()) outcome = Scheduler::Default(http_.get(), name_, reason);
    if (outcome == Outcome::Taken) outcome = scheduler_.Accepting(http_.get(), name_, reason);
    if (outcome != Outcome::Taken) http_.reset();
    return outcome;
  }

  size_t Write(const uint8_t* data, size_t count) override {
    if (!lost_.empty()) return 0;
    if (job_id_ == 0) {
      std::string reason;
      switch (Start(reason)) {
        case Outcome::Taken: break;
        case Outcome::Refused: lost_ = reason; return 0;
        case Outcome::NotNow: Breathe(); return 0;
      }
    }
    patience_.waited_ms = 0;
    if (cupsWriteRequestData(http_.get(), reinterpret_cast<const char*>(data), count) ==
        HTTP_STATUS_CONTINUE) {
      return count;
    }
    lost_ = std::string("the print scheduler dropped the job: ") + cupsLastErrorString();
    return 0;
  }

  bool Finish() override {
    if (!lost_.empty()) return false;
    if (job_id_ == 0) return true;  // nothing was sent: nothing to print
    patience_.waited_ms = 0;
    if (cupsFinishDocument(http_.get(), name_.c_str()) > IPP_STATUS_OK_CONFLICTING) {
      lost_ = std::string("the print scheduler did not take the job: ") + cupsLastErrorString();
      return false;
    }
    finished_ = true;
    return true;
  }

  std::string Lost() const override { return lost_; }

 private:
  // Asks again unless the connection of the last answer is still there,
  // then makes the job.
  Outcome Start(std::string& reason) {
    Outcome outcome = http_ ? Outcome::Taken : Ask(reason);
    if (outcome == Outcome::Taken) outcome = Create(reason);
    if (outcome != Outcome::Taken) {
      http_.reset();
      return outcome;
    }
    // From here on a wait is ended by the user only.
    patience_ = {-1, wait_.keep_waiting};
    return outcome;
  }

  Outcome Create(std::string& reason) {
    int id = cupsCreateJob(http_.get(), name_.c_str(), title_.c_str(), 0, nullptr);
    if (id <= 0) {
      reason = cupsLastErrorString();
      return Judged(cupsLastError());
    }
    job_id_ = id;
    if (cupsStartDocument(http_.get(), name_.c_str(), id, title_.c_str(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
      reason = cupsLastErrorString();
      Cancel();
      job_id_ = 0;
      return Outcome::NotNow;
    }
    return Outcome::Taken;
  }

  // On a connection of its own: the job's own one is in the middle of its
  // document.
  void Cancel() {
    Patience patience{wait_.wait_ms, {}};
    std::string ignored;
    Http http = scheduler_.Connect(patience, ignored);
    if (http) cupsCancelJob2(http.get(), name_.c_str(), job_id_, 0);
  }

  // A scheduler out of reach answers at once; a breath keeps the caller's
  // retries from spinning the processor.
  void Breathe() const { ::poll(nullptr, 0, std::min(wait_.wait_ms, kTickMs)); }

  Scheduler scheduler_;
  std::string queue_;  // as asked; empty: the default destination
  std::string name_;   // the queue the job went to
  std::string title_;
  DeviceWait wait_;
  Patience patience_;
  Http http_;
  int job_id_ = 0;
  bool finished_ = false;
  std::string lost_;
};

}  // namespace

CupsQueues::CupsQueues(std::string server) : port_(ippPort()) {
  cupsSetPasswordCB2(NoPassword, nullptr);
  if (server.empty()) server = cupsServer();
  // "host:port" or "[address]:port"; a socket's path keeps its colons.
  const size_t colon = server.rfind(':');
  const bool bracketed = !server.empty() && server[0] == '[';
  if (!server.empty() && server[0] != '/' && colon != std::string::npos &&
      colon + 1 < server.size() &&
      server.find_first_not_of("0123456789", colon + 1) == std::string::npos &&
      (bracketed ? server[colon - 1] == ']' : server.find(':') == colon)) {
    port_ = std::atoi(server.c_str() + colon + 1);
    server.resize(colon);
  }
  host_ = std::move(server);
}

std::unique_ptr<DeviceWriter> CupsQueues::Open(const std::string& queue, const std::string& title,
                                               const DeviceWait& wait, std::string& reason) {
  auto job = std::make_unique<CupsJob>(Scheduler(host_, port_), queue, title, wait);
  if (job->Ask(reason) == Outcome::Refused) return nullptr;
  return job;
}

std::string CupsQueues::DefaultQueue(const DeviceWait& wait, std::string& reason) {
  Patience patience{wait.wait_ms, wait.keep_waiting};
  Http http = Scheduler(host_, port_).Connect(patience, reason);
  std::string name;
  if (http) Scheduler::Default(http.get(), name, reason);
  return name;
}

}  // namespace pc
