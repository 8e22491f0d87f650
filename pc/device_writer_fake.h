// In-memory stand-ins for tests: a device that takes bytes or refuses them
// on request, and a scheduler of such devices whose queues can be missing,
// rejecting or out of reach, recording every job and how it ended.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pc/device_writer.h"
#include "pc/print_queues.h"

namespace pc {

class FakeDevice : public DeviceWriter {
 public:
  enum class End : uint8_t { Open, Finished, Abandoned };
  struct Record {
    std::string taken;
    std::vector<size_t> asked;  // the size of every write
    End end = End::Open;
  };
  // The record outlives the writer, so a test reads it after the run.
  explicit FakeDevice(std::shared_ptr<Record> record) : record_(std::move(record)) {}
  ~FakeDevice() override;
  FakeDevice(const FakeDevice&) = delete;
  FakeDevice& operator=(const FakeDevice&) = delete;

  size_t Write(const uint8_t* data, size_t count) override;
  bool Finish() override;
  std::string Lost() const override { return lost_; }

  // Writes still to refuse (-1: all).
  int refusals = 0;
  // The next refused write loses the job for good, for this reason.
  std::string lose_with;
  // Finish fails, for this reason.
  std::string finish_fails;

 private:
  std::shared_ptr<Record> record_;
  std::string lost_;
};

class FakePrintQueues : public PrintQueues {
 public:
  enum class State : uint8_t { Accepting, Rejecting };
  struct Job {
    std::string queue;
    std::string title;
    std::shared_ptr<FakeDevice::Record> record;
  };

  void Add(const std::string& queue, State state = State::Accepting) { queues_[queue] = state; }
  void SetState(const std::string& queue, State state) { queues_[queue] = state; }
  void SetDefault(const std::string& queue) { default_ = queue; }
  // The scheduler answers nothing while false.
  void SetReachable(bool reachable) { reachable_ = reachable; }
  // Every write of the next job started is refused and loses it.
  void LoseNextJob(const std::string& reason) { lose_with_ = reason; }
  // Called with the count after each try to get a job in that failed, so a
  // test can change the scheduler while a writer waits for it.
  void OnRefusedTry(std::function<void(int tries)> step) { on_refused_try_ = std::move(step); }
  const std::vector<Job>& jobs() const { return jobs_; }
  // Times a write tried to get its job into the scheduler and could not.
  int tries_refused() const { return tries_refused_; }

  std::unique_ptr<DeviceWriter> Open(const std::string& queue, const std::string& title,
                                     const DeviceWait& wait, std::string& reason) override;
  std::string DefaultQueue(const DeviceWait& wait, std::string& reason) override;

 private:
  class PendingJob;
  enum class Answer : uint8_t { Taken, NotNow, Refused };
  // Whether queue takes a job now; reason when it refuses outright.
  Answer Ask(const std::string& queue, std::string& reason);
  std::unique_ptr<DeviceWriter> Start(const std::string& queue, const std::string& title);

  std::map<std::string, State> queues_;
  std::string default_;
  bool reachable_ = true;
  std::string lose_with_;
  std::vector<Job> jobs_;
  int tries_refused_ = 0;
  std::function<void(int)> on_refused_try_;
};

}  // namespace pc
