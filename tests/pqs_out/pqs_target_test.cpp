// The redirector against real files and devices: a full disk, a FIFO whose
// reader stalls, a file size limit, a print file it may not write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "pqs_fixture.h"

namespace {

using pqs_test::kFF;
using pqs_test::TextAt;

// The real targets, watched: counts refusals and lets a test act on them.
struct WatchingOpener : pqs::TargetOpener {
  WatchingOpener(pc::Files& files, int wait_ms, pc::Settings ports = {},
                 std::function<bool()> keep_waiting = {})
      : settings(std::move(ports)), real(settings, wait_ms, files, std::move(keep_waiting)) {}
  pc::Settings settings;
  pqs::PosixTargetOpener real;
  std::vector<size_t> asked;
  int refusals = 0;
  std::function<void()> on_refusal;     // after a write was refused
  std::function<void()> after_refusal;  // at the write that follows one

  bool Create(const std::string& name, int guard_fd) override {
    return real.Create(name, guard_fd);
  }
  std::unique_ptr<pqs::Target> Open(const std::string& name, bool device) override {
    auto target = real.Open(name, device);
    if (!target) return nullptr;
    return std::make_unique<Watched>(*this, std::move(target));
  }

  struct Watched : pqs::Target {
    Watched(WatchingOpener& o, std::unique_ptr<pqs::Target> t) : owner(o), inner(std::move(t)) {}
    size_t Write(const uint8_t* data, size_t count) override {
      if (refused && owner.after_refusal) owner.after_refusal();
      owner.asked.push_back(count);
      size_t taken = inner->Write(data, count);
      refused = taken < count;
      if (refused) {
        ++owner.refusals;
        if (owner.on_refusal) owner.on_refusal();
      }
      return taken;
    }
    WatchingOpener& owner;
    std::unique_ptr<pqs::Target> inner;
    bool refused = false;
  };
};

class PqsTarget : public pqs_test::ScratchDir {};

TEST_F(PqsTarget, FullDeviceShowsThePromptAndYCancels) {
  WriteFile("print.prn", Pattern(5000));
  struct Case {
    std::string target;
    const char* prn;
  };
  for (const Case& c : {Case{"/dev/full", nullptr}, Case{"prn:", "/dev/full"}}) {
    SCOPED_TRACE(c.target);
    pc::Settings ports;
    ports.Set("PQS_PRN", c.prn);
    pc::HeadlessConsole console;
    console.SetFiles(&files());
    WatchingOpener opener(files(), 10, ports);
    bool prompt_seen = false;
    opener.after_refusal = [&] {
      prompt_seen = TextAt(console.screen(), 12, 18, 50) ==
                    " Printer is not accepting characters . . . . Quit?";
    };
    // One N is thrown away at the prompt, the next key tests for a break,
    // and Y then gives up.
    opener.on_refusal = [&] {
      if (opener.refusals == 2) console.Type("Y");
    };
    console.Type("N");
    EXPECT_EQ(pqs::PqsOutMain(console, {"print.prn" + kFF + c.target}, opener), 1);
    EXPECT_TRUE(prompt_seen);
    EXPECT_EQ(opener.refusals, 2);
    EXPECT_EQ(TextAt(console.screen(), 12, 18, 32), " Output has been cancelled . . .");
  }
}

TEST_F(PqsTarget, PortSetToAFileIsWrittenAByteAtATimeAfterWhatItHeld) {
  std::string bytes = Pattern(999);
  WriteFile("print.prn", bytes);
  WriteFile("spool.txt", "earlier job\n");
  pc::Settings ports;
  ports.Set("PQS_LPT1", (dir_ / "spool.txt").c_str());
  pc::HeadlessConsole console;
  console.SetFiles(&files());
  WatchingOpener opener(files(), 10, ports);
  int code = pqs::PqsOutMain(console, {"print.prn" + kFF + "lpt1:"}, opener);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(opener.asked, std::vector<size_t>(999, 1));
  EXPECT_TRUE(ReadFile("spool.txt") == "earlier job\n" + bytes);
  EXPECT_FALSE(std::filesystem::exists(scratch_.Full("lpt1")));
}

// A port's setting may name a spool file through a link, which pqs_out
// follows itself: in a sticky world-writable folder only the user's own
// link or the folder owner's, as the kernel would.
TEST_F(PqsTarget, APortLinkInASharedFolderFollowsTheKernelsRule) {
  if (geteuid() != 0) GTEST_SKIP() << "only root gives a link another owner";
  WriteFile("victim", "precious");
  const std::string link = scratch_.Full("lpt1.spool");
  ASSERT_EQ(symlink(scratch_.Full("victim").c_str(), link.c_str()), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 01777), 0);
  pc::Settings ports;
  ports.Set("PQS_LPT1", link.c_str());
  const std::string refused =
      "LPT1 (" + link + "): Not followed: " + link + ", a link of user 65534 in a shared folder";
  const struct {
    const char* what;
    uid_t owner;
    bool followed;
  } cases[] = {
      {"another user's link", 65534, false},
      {"one's own link", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(lchown(link.c_str(), c.owner, c.owner), 0);
    pqs::PosixTargetOpener opener(ports, 10, files());
    std::unique_ptr<pqs::Target> target = opener.OpenJob("LPT1", true, "print.prn");
    EXPECT_EQ(target != nullptr, c.followed);
    if (!c.followed) {
      EXPECT_EQ(opener.Reason(), refused);
    }
  }
  EXPECT_EQ(ReadFile("victim"), "precious");
}

TEST_F(PqsTarget, FifoWhoseReaderStallsGetsEveryByteOnce) {
  ASSERT_EQ(mkfifo(scratch_.Full("spool").c_str(), 0600), 0);
  int reader = open(scratch_.Full("spool").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  fcntl(reader, F_SETPIPE_SZ, 4096);  // fills after a few KB
  std::string bytes = Pattern(20000);
  WriteFile("print.prn", bytes);
  pc::Settings ports;
  ports.Set("PQS_LPT1", (dir_ / "spool").c_str());

  std::atomic<bool> go{false};
  std::string received;
  std::thread drain([&] {
    while (!go) std::this_thread::yield();
    fcntl(reader, F_SETFL, 0);
    char buf[4096];
    ssize_t n;
    while ((n = read(reader, buf, sizeof buf)) > 0) received.append(buf, static_cast<size_t>(n));
  });

  pc::HeadlessConsole console;
  console.SetFiles(&files());
  WatchingOpener opener(files(), 20, ports);
  bool prompt_seen = false;
  opener.on_refusal = [&] { go = true; };
  opener.after_refusal = [&] {
    prompt_seen = prompt_seen ||
                  TextAt(console.screen(), 12, 18, 36) == " Printer is not accepting characters";
  };
  int code = pqs::PqsOutMain(console, {"print.prn" + kFF + "lpt1:"}, opener);
  go = true;  // lets the reader end even if nothing was refused
  drain.join();
  close(reader);

  EXPECT_EQ(code, 0);
  EXPECT_GE(opener.refusals, 1);
  EXPECT_TRUE(prompt_seen);
  EXPECT_TRUE(received == bytes) << received.size();
  for (size_t n : opener.asked) ASSERT_EQ(n, 1u);  // a device takes a byte at a time
  EXPECT_EQ(TextAt(console.screen(), 64, 18, 4), "100%");
}

// A port's device that is there but cannot be opened yet is a printer that
// does not accept characters; one that is not there at all cannot be output to.
TEST_F(PqsTarget, PortNotReadyYetPromptsAndRetriesWhileAMissingOneFails) {
  enum class Port { Missing, NoReader, ReaderLater };
  struct Case {
    const char* name;
    Port port;
    int code;
    int min_refusals;
    std::string row18;  // from column 12
  };
  const Case cases[] = {
      {"missing device file", Port::Missing, 1, 0, "can't output to: lpt1"},
      {"FIFO without a spooler, Y", Port::NoReader, 1, 2, " Output has been cancelled . . ."},
      {"FIFO whose spooler starts", Port::ReaderLater, 0, 1, std::string(50, '\xDB')},
  };
  std::string bytes = Pattern(3000);
  WriteFile("print.prn", bytes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(scratch_.Full("spool"));
    if (c.port != Port::Missing) {
      ASSERT_EQ(mkfifo(scratch_.Full("spool").c_str(), 0600), 0);
    }
    pc::Settings ports;
    ports.Set("PQS_LPT1", (dir_ / "spool").c_str());
    pc::HeadlessConsole console;
    console.SetFiles(&files());
    WatchingOpener opener(files(), 10, ports);
    bool prompt_seen = false;
    int reader = -1;
    std::string received;
    opener.after_refusal = [&] {
      prompt_seen = prompt_seen || TextAt(console.screen(), 12, 18, 50) ==
                                       " Printer is not accepting characters . . . . Quit?";
    };
    opener.on_refusal = [&] {
      if (c.port == Port::NoReader && opener.refusals == 2) console.Type("Y");
      if (c.port == Port::ReaderLater && reader < 0) {
        // The print file fits in the pipe, so it is read after the run: a
        // reader running beside it could see end-of-file before pqs_out
        // has opened the port.
        reader = open(scratch_.Full("spool").c_str(), O_RDONLY | O_NONBLOCK);
      }
    };
    EXPECT_EQ(pqs::PqsOutMain(console, {"print.prn" + kFF + "lpt1"}, opener), c.code);
    if (reader >= 0) {
      char buf[4096];
      ssize_t n;
      while ((n = read(reader, buf, sizeof buf)) > 0) received.append(buf, static_cast<size_t>(n));
      close(reader);
    }
    EXPECT_GE(opener.refusals, c.min_refusals);
    EXPECT_EQ(prompt_seen, c.port != Port::Missing);
    EXPECT_EQ(TextAt(console.screen(), 12, 18, c.row18.size()), c.row18);
    if (c.port == Port::ReaderLater) {
      EXPECT_TRUE(received == bytes) << received.size();
    }
  }
}

// A key typed while a write waits for the printer to take more ends the
// wait, so the prompt answers it at once: Esc as fast as Y.
TEST_F(PqsTarget, AKeyTypedWhileTheWriteWaitsIsAnsweredAtOnce) {
  for (const char* key : {"Y", "y", "{Esc}"}) {
    SCOPED_TRACE(key);
    std::filesystem::remove(scratch_.Full("spool"));
    ASSERT_EQ(mkfifo(scratch_.Full("spool").c_str(), 0600), 0);
    int reader = open(scratch_.Full("spool").c_str(), O_RDONLY | O_NONBLOCK);  // never reads
    ASSERT_GE(reader, 0);
    fcntl(reader, F_SETPIPE_SZ, 4096);
    WriteFile("print.prn", Pattern(20000));
    pc::Settings ports;
    ports.Set("PQS_LPT1", (dir_ / "spool").c_str());
    pc::HeadlessConsole console;
    console.SetFiles(&files());
    int asked = 0;
    // The user types while the full printer is waited for.
    WatchingOpener opener(files(), 3000, ports, [&] {
      if (asked++ == 0) console.Type(key);
      return !console.keyboard().PeekKey();
    });
    EXPECT_EQ(pqs::PqsOutMain(console, {"print.prn" + kFF + "lpt1"}, opener), 1);
    close(reader);
    EXPECT_EQ(asked, 1) << "the wait went on after the key";
    EXPECT_EQ(opener.refusals, 1);
    EXPECT_EQ(TextAt(console.screen(), 12, 18, 32), " Output has been cancelled . . .");
  }
}

TEST_F(PqsTarget, FileTakenInPartIsNotLeftWithBytesTwice) {
  std::string bytes = Pattern(5000);  // chunks of 128; the limit falls inside one
  WriteFile("print.prn", bytes);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 3000;
  // As the program's start-up does: the limit is a failed write, not a signal.
  void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  pc::HeadlessConsole console;
  console.SetFiles(&files());
  WatchingOpener opener(files(), 10);
  opener.on_refusal = [&] { setrlimit(RLIMIT_FSIZE, &old); };
  int code = pqs::PqsOutMain(console, {"print.prn" + kFF + "OUT.TXT"}, opener);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);

  EXPECT_EQ(code, 0);
  EXPECT_EQ(opener.refusals, 1);
  EXPECT_TRUE(ReadFile("OUT.TXT") == bytes) << ReadFile("OUT.TXT").size();
}

TEST_F(PqsTarget, InterruptedFileEndsWithAFormFeed) {
  std::string bytes = Pattern(50000);  // chunks of 1024
  WriteFile("print.prn", bytes);
  pc::HeadlessConsole console;
  console.SetFiles(&files());
  console.Type("{F1}{F5}");  // the first chunk goes out, the second after F1
  EXPECT_EQ(pqs::PqsOutMain(console, pc::Settings{}, {"print.prn" + kFF + "OUT.TXT"}), 1);
  EXPECT_TRUE(ReadFile("OUT.TXT") == bytes.substr(0, 2048) + "\x0C");
  EXPECT_EQ(TextAt(console.screen(), 31, 18, 11), "Interrupted");
}

// Permission bits refuse nothing to root, so the case runs as nobody there.
TEST_F(PqsTarget, ReadOnlyPrintFileFailsTheSecondOpen) {
  WriteFile("print.prn", "abc");
  ASSERT_EQ(chmod(scratch_.Full("print.prn").c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
  auto run = [this] {
    pc::HeadlessConsole console;
    console.SetFiles(&files());
    int code = pqs::PqsOutMain(console, pc::Settings{}, {"print.prn" + kFF + "OUT.TXT"});
    const std::string shown = " error opening: print.prn";
    return code == 1 && TextAt(console.screen(), 12, 18, shown.size()) == shown;
  };
  if (geteuid() != 0) {
    EXPECT_TRUE(run());
    return;
  }
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    _exit(run() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot become an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(std::filesystem::exists(scratch_.Full("OUT.TXT")));
}

}  // namespace
