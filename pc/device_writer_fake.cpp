/*
 * Keeps print jobs in memory and takes or refuses their bytes as a test has set. Opening a queue
 * gives a PendingJob, which asks the scheduler at each write until the job is taken, then starts a
 * FakeDevice and passes the bytes on. That device and the scheduler's job list share one Record,
 * so the bytes and the ending stay readable after the writer is gone.
 */
#include "pc/device_writer_fake.h"

#include <utility>

namespace pc {

// A job still open here ends as abandoned; one that Finish marked as finished stays so.
FakeDevice::~FakeDevice() {
  if (record_->end == End::Open) record_->end = End::Abandoned;
}

size_t FakeDevice::Write(const uint8_t* data, size_t count) {
  record_->asked.push_back(count);
  if (!lost_.empty()) return 0;
  // A positive count runs down: with lose_with empty, 2 refuses two writes and the third is taken.
  // -1 never changes and refuses them all. An empty lose_with leaves lost_ empty, so the bytes may
  // be sent again.
  if (refusals != 0) {
    if (refusals > 0) --refusals;
    lost_ = lose_with;
    return 0;
  }
  record_->taken.append(reinterpret_cast<const char*>(data), count);
  return count;
}

bool FakeDevice::Finish() {
  if (!lost_.empty()) return false;
  if (!finish_fails.empty()) {
    lost_ = finish_fails;
    return false;
  }
  record_->end = End::Finished;
  return true;
}

// A job not in the scheduler yet: each write asks, and once it is taken
// the writes go to it.
class FakePrintQueues::PendingJob : public DeviceWriter {
 public:
  PendingJob(FakePrintQueues& queues, std::string queue, std::string title)
      : queues_(queues), queue_(std::move(queue)), title_(std::move(title)) {}

  size_t Write(const uint8_t* data, size_t count) override {
    // An outright refusal stays in lost_, so the scheduler is not asked again even if the queue is
    // added later; after NotNow the next write asks anew.
    if (!job_ && lost_.empty()) {
      std::string reason;
      switch (queues_.Ask(queue_, reason)) {
        case Answer::Taken: job_ = queues_.Start(queue_, title_); break;
        case Answer::NotNow: break;
        case Answer::Refused: lost_ = reason; break;
      }
    }
    if (!job_) {
      ++queues_.tries_refused_;
      if (queues_.on_refused_try_) queues_.on_refused_try_(queues_.tries_refused_);
      return 0;
    }
    return job_->Write(data, count);
  }
  // Nothing sent is nothing to print: no job.
  bool Finish() override { return job_ ? job_->Finish() : lost_.empty(); }
  std::string Lost() const override { return job_ ? job_->Lost() : lost_; }

 private:
  FakePrintQueues& queues_;
  std::string queue_;
  std::string title_;
  std::unique_ptr<DeviceWriter> job_;
  std::string lost_;
};

FakePrintQueues::Answer FakePrintQueues::Ask(const std::string& queue, std::string& reason) {
  if (!reachable_) return Answer::NotNow;
  const std::string& name = queue.empty() ? default_ : queue;
  if (name.empty()) {
    reason = "No default destination.";
    return Answer::Refused;
  }
  auto it = queues_.find(name);
  if (it == queues_.end()) {
    reason = "The printer or class does not exist.";
    return Answer::Refused;
  }
  return it->second == State::Accepting ? Answer::Taken : Answer::NotNow;
}

std::unique_ptr<DeviceWriter> FakePrintQueues::Start(const std::string& queue,
                                                     const std::string& title) {
  auto record = std::make_shared<FakeDevice::Record>();
  jobs_.push_back({queue.empty() ? default_ : queue, title, record});
  auto device = std::make_unique<FakeDevice>(record);
  if (!lose_with_.empty()) {
    device->refusals = -1;
    // Emptied as it is handed over, so the job after this one starts without a loss.
    device->lose_with = std::exchange(lose_with_, {});
  }
  return device;
}

std::unique_ptr<DeviceWriter> FakePrintQueues::Open(const std::string& queue,
                                                    const std::string& title, const DeviceWait&,
                                                    std::string& reason) {
  // As the scheduler's: asked at once, the job made at the first byte.
  if (Ask(queue, reason) == Answer::Refused) return nullptr;
  // NotNow gets a writer too, one that refuses until the queue accepts.
  return std::make_unique<PendingJob>(*this, queue, title);
}

std::string FakePrintQueues::DefaultQueue(const DeviceWait&, std::string& reason) {
  if (!reachable_) {
    reason = "The scheduler does not answer.";
    return {};
  }
  if (default_.empty()) reason = "No default destination.";
  return default_;
}

}  // namespace pc
