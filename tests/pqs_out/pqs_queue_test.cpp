// Ports set to a print queue, against the in-memory scheduler: the job and
// its name, the prompt while the scheduler or the queue cannot take it,
// the cancels, the refusals with the scheduler's words on standard error,
// and the default parallel port that falls back to the default destination.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/device_writer_fake.h"
#include "pqs_fixture.h"

namespace {

using pc::FakeDevice;
using pc::FakePrintQueues;
using pqs_test::kFF;
using pqs_test::TextAt;

const std::string kPrompt = " Printer is not accepting characters . . . . Quit?";
const std::string kCancelled = " Output has been cancelled . . .";
const std::string kFullBar(50, '\xDB');

class PqsQueue : public pqs_test::ScratchDir {
 protected:
  struct Run {
    int code;
    std::string row18;  // from column 12
    std::vector<std::string> notes;
    bool prompt_seen;
  };
  // Runs pqs_out on target with the ports set as given; step is called at
  // each try the scheduler turned down, with the console to type on.
  Run RunOn(const std::string& target, const pc::Settings& ports,
            const std::function<void(int, pc::HeadlessConsole&)>& step = {},
            const std::string& keys = "") {
    pc::HeadlessConsole console;
    console.SetFiles(&files());
    bool prompt_seen = false;
    queues_.OnRefusedTry([&](int tries) {
      prompt_seen = prompt_seen || TextAt(console.screen(), 12, 18, 50) == kPrompt;
      if (step) step(tries, console);
    });
    pqs::PosixTargetOpener opener(ports, 10, files(), {}, &queues_);
    opener.SetDeviceFolder(dir_.string());
    if (!keys.empty()) console.Type(keys);
    std::vector<std::string> notes;
    int code = pqs::PqsOutMain(console, {"print.prn" + kFF + target}, opener, &notes);
    return {code, TextAt(console.screen(), 12, 18, 50), notes, prompt_seen};
  }
  static pc::Settings Ports(const char* lpt1) {
    pc::Settings ports;
    ports.Set("PQS_LPT1", lpt1);
    return ports;
  }

  FakePrintQueues queues_;
};

TEST_F(PqsQueue, AJobIsRetriedWhileTheSchedulerCannotTakeItAndRefusedWhenItNeverWill) {
  enum class Fault { None, Rejecting, Unreachable, Missing, NoDefault };
  struct Case {
    const char* name;
    const char* lpt1;
    Fault fault;
    const char* answer;  // typed at the third try turned down; "" lets the fault end there
    int code;
    std::string row18;
    std::string note;  // "": none
  };
  const Case cases[] = {
      {"queue takes the job", "cups:office", Fault::None, "", 0, kFullBar, ""},
      {"default destination", "cups:", Fault::None, "", 0, kFullBar, ""},
      {"rejecting, N, then accepting", "cups:office", Fault::Rejecting, "N", 0, kFullBar, ""},
      {"rejecting, Y", "cups:office", Fault::Rejecting, "Y", 1, kCancelled, ""},
      {"scheduler away, N, then back", "cups:office", Fault::Unreachable, "n", 0, kFullBar, ""},
      {"scheduler away, Esc", "cups:", Fault::Unreachable, "{Esc}", 1, kCancelled, ""},
      {"no such queue", "cups:attic", Fault::Missing, "", 1, "can't output to: lpt1",
       "lpt1 (cups:attic): The printer or class does not exist."},
      {"no default destination", "cups:", Fault::NoDefault, "", 1, "can't output to: lpt1",
       "lpt1 (the default destination): No default destination."},
  };
  const std::string bytes = Pattern(300) + "\x0C";
  WriteFile("print.prn", bytes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    queues_ = FakePrintQueues();
    queues_.Add("office", c.fault == Fault::Rejecting ? FakePrintQueues::State::Rejecting
                                                      : FakePrintQueues::State::Accepting);
    if (c.fault != Fault::NoDefault) queues_.SetDefault("office");
    queues_.SetReachable(c.fault != Fault::Unreachable);
    Run run = RunOn("lpt1", Ports(c.lpt1), [&](int tries, pc::HeadlessConsole& console) {
      if (tries != 3) return;
      const std::string answer = c.answer;
      console.Type(answer);
      if (answer == "N" || answer == "n") {
        queues_.SetState("office", FakePrintQueues::State::Accepting);
        queues_.SetReachable(true);
      }
    });
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.row18.substr(0, c.row18.size()), c.row18);
    EXPECT_EQ(run.prompt_seen, c.fault == Fault::Rejecting || c.fault == Fault::Unreachable);
    EXPECT_EQ(run.notes,
              c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
    if (c.code == 0) {
      ASSERT_EQ(queues_.jobs().size(), 1u);
      const FakePrintQueues::Job& job = queues_.jobs()[0];
      EXPECT_EQ(job.queue, "office");
      EXPECT_EQ(job.title, "print.prn");
      EXPECT_TRUE(job.record->taken == bytes);
      EXPECT_EQ(job.record->asked, std::vector<size_t>(bytes.size(), 1));  // a port's chunks
      EXPECT_EQ(job.record->end, FakeDevice::End::Finished);
    } else {
      EXPECT_TRUE(queues_.jobs().empty());
    }
  }
}

// A job that was already in the scheduler when the copy stopped is
// cancelled there, whichever way it stopped; one the scheduler lost is
// named on standard error.
TEST_F(PqsQueue, AJobThatDoesNotEndWholeIsCancelledInTheScheduler) {
  struct Case {
    const char* name;
    const char* keys;  // typed ahead; read one at each byte sent
    const char* lost;  // the scheduler loses the job for this reason
    std::string row18;
    std::string note;
    size_t taken;
  };
  const Case cases[] = {
      {"Esc during the copy", "{F1}{Esc}", "", std::string(19, ' ') + "Interrupted", "", 3},
      {"F2 during the copy", "{F2}", "", std::string(19, ' ') + "Interrupted", "", 2},
      {"lost, N", "N", "the print scheduler dropped the job", "can't output to: LPT1",
       "the print scheduler dropped the job", 0},
      {"lost, Y", "Y", "the print scheduler dropped the job", kCancelled, "", 0},
  };
  WriteFile("print.prn", Pattern(500));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    queues_ = FakePrintQueues();
    queues_.Add("office");
    if (*c.lost) queues_.LoseNextJob(c.lost);
    Run run = RunOn("LPT1", Ports("cups:office"), {}, c.keys);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.row18.substr(0, c.row18.size()), c.row18);
    EXPECT_EQ(run.notes,
              c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
    ASSERT_EQ(queues_.jobs().size(), 1u);
    // The interruption's form feed goes into the job that is then cancelled.
    EXPECT_EQ(queues_.jobs()[0].record->taken.size(), c.taken);
    EXPECT_EQ(queues_.jobs()[0].record->end, FakeDevice::End::Abandoned);
  }
}

// The scheduler refuses a job without a byte; an empty print file prints
// nothing anyway.
TEST_F(PqsQueue, AnEmptyPrintFileSendsNoJob) {
  WriteFile("print.prn", "");
  queues_.Add("office");
  EXPECT_EQ(RunOn("LPT1", Ports("cups:office")).code, 0);
  EXPECT_TRUE(queues_.jobs().empty());
}

// Without a setting, LPT1 and PRN are the parallel port where the machine
// has one, and the scheduler's default destination where it has not.
TEST_F(PqsQueue, TheParallelPortWithoutASettingIsTheDefaultDestinationWhereThereIsNoDevice) {
  struct Case {
    const char* name;
    const char* target;
    bool lp0;              // the device folder holds lp0
    const char* lpt1;      // PQS_LPT1
    const char* prn;       // PQS_PRN
    const char* fallback;  // the default destination; "": none
    int code;
    const char* queue;  // the job's queue; "": no job
    std::string note;
  };
  const std::string missing = dir_.string() + "/missing";
  const Case cases[] = {
      {"lp0 there", "LPT1", true, nullptr, nullptr, "office", 0, "", ""},
      {"no lp0", "lpt1", false, nullptr, nullptr, "office", 0, "office", ""},
      {"PRN, no lp0", "PRN", false, nullptr, nullptr, "office", 0, "office", ""},
      {"PRN set to a queue", "prn", true, nullptr, "cups:hall", "office", 0, "hall", ""},
      {"no lp0, no default", "LPT1", false, nullptr, nullptr, "", 1, "",
       "LPT1: no " + dir_.string() + "/lp0 and no default destination (No default destination.)"},
      {"a set device is not replaced", "LPT1", false, missing.c_str(), nullptr, "office", 1, "",
       ""},
      {"empty setting counts as none", "LPT1", false, "", nullptr, "office", 0, "office", ""},
      {"LPT2 has no fallback", "LPT2", false, nullptr, nullptr, "office", 1, "", ""},
  };
  const std::string bytes = Pattern(100);
  WriteFile("print.prn", bytes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(scratch_.Full("lp0"));
    if (c.lp0) WriteFile("lp0", "");
    queues_ = FakePrintQueues();
    queues_.Add("office");
    queues_.Add("hall");
    queues_.SetDefault(c.fallback);
    pc::Settings ports = Ports(c.lpt1);
    ports.Set("PQS_PRN", c.prn);
    Run run = RunOn(c.target, ports);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.notes,
              c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
    if (*c.queue) {
      ASSERT_EQ(queues_.jobs().size(), 1u);
      EXPECT_EQ(queues_.jobs()[0].queue, c.queue);
      EXPECT_TRUE(queues_.jobs()[0].record->taken == bytes);
    } else {
      EXPECT_TRUE(queues_.jobs().empty());
    }
    if (c.lp0) {
      EXPECT_EQ(ReadFile("lp0") == bytes, std::string(c.queue).empty());
    }
    if (c.code == 1) {
      EXPECT_EQ(run.row18.substr(0, 16), "can't output to:");
    }
  }
}

}  // namespace
