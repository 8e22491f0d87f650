// The file service: the replace steps under every fault the in-memory disk
// can make, a set put in place together or not at all, and the real back
// end's own promises (exact names, no links followed, no FIFO opened, a
// lock another process holds).
#include "pc/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "pc/files_fake.h"
#include "pc/replace.h"
#include "tests/other_run.h"
#include "tests/scratch_folder.h"

namespace pc {
namespace {

using Op = MemoryFiles::Op;

// The chain stops at the first step that fails, so Commit is not tried after a failed Begin or
// Write. The Replacement is gone when this returns, and callers therefore see the disk as it is
// after its cleanup.
bool ReplaceDocument(MemoryFiles& disk, const std::string& text) {
  Replacement r(disk);
  return r.Begin("doc.txt", "doc.T$P", true) && r.Write(text.data(), text.size()) &&
         r.Commit("doc.BAK");
}

TEST(Replace, EachFaultLeavesTheOldFileWholeAndNoTemporaryFile) {
  // The expected backups show the order of the steps. A full disk (5 bytes left for a text of 12)
  // or a failed flush stops the work before a backup is made, while a refused rename comes after
  // it and leaves the backup beside the untouched original.
  const struct {
    const char* what;
    std::function<void(MemoryFiles&)> fault;
    bool replaced;
    const char* backup;  // nullptr: none
  } cases[] = {
      {"no fault", [](MemoryFiles&) {}, true, "old text"},
      {"a stale temporary file", [](MemoryFiles& d) { d.Put("doc.T$P", "stale"); }, true,
       "old text"},
      {"a link planted at the temporary name",
       [](MemoryFiles& d) {
         // The temporary name leads to another file here. Writing through the link would overwrite
         // that file, so its text is checked at the end of the case.
         d.Put("victim", "victim");
         d.PutLink("doc.T$P", "victim");
       },
       true, "old text"},
      {"a full disk", [](MemoryFiles& d) { d.SpaceLeft(5); }, false, nullptr},
      {"a refused rename", [](MemoryFiles& d) { d.FailOn(Op::Rename, "doc.T$P"); }, false,
       "old text"},
      {"a read-only folder", [](MemoryFiles& d) { d.ReadOnlyFolder("."); }, false, nullptr},
      {"a failed flush", [](MemoryFiles& d) { d.FailOn(Op::Sync, "doc.T$P"); }, false, nullptr},
      {"no links on this disk: the backup is a copy",
       [](MemoryFiles& d) { d.FailOn(Op::Link, "doc.BAK"); }, true, "old text"},
      {"a folder where the backup goes", [](MemoryFiles& d) { d.PutFolder("doc.BAK"); }, false,
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFiles disk;
    // The document is there before the fault is set, so the fault meets the replacement and not
    // this preparation. The unusual mode 0640 shows that the new file takes over the mode of the
    // old one.
    disk.Put("doc.txt", "old text", 0640);
    c.fault(disk);
    EXPECT_EQ(ReplaceDocument(disk, "the new text"), c.replaced);
    EXPECT_EQ(disk.Text("doc.txt"), c.replaced ? "the new text" : "old text");
    EXPECT_EQ(disk.ModeOf("doc.txt"), 0640u);
    EXPECT_FALSE(disk.Has("doc.T$P"));
    if (c.backup) {
      EXPECT_EQ(disk.Text("doc.BAK"), c.backup);
    } else if (disk.KindOf("doc.BAK") != FileInfo::Kind::Folder) {
      // Skipped when the case itself put a folder at the backup name, since that folder is
      // expected to be there.
      EXPECT_FALSE(disk.Has("doc.BAK"));
    }
    if (disk.Has("victim")) {
      EXPECT_EQ(disk.Text("victim"), "victim");
    }
  }
}

TEST(Replace, TheNameAlwaysHoldsTheOldOrTheNewText) {
  // Each round lets the disk get one step further before it stops, so every point of the sequence
  // is tried once. The loop has no condition of its own: it ends at the first round in which the
  // replacement completes.
  for (int steps = 0;; ++steps) {
    SCOPED_TRACE(steps);
    MemoryFiles disk;
    disk.Put("doc.txt", "old text");
    disk.Put("doc.BAK", "older text");
    disk.CrashAfter(steps);
    const bool done = ReplaceDocument(disk, "the new text");
    const std::string now = disk.Text("doc.txt");
    ASSERT_TRUE(disk.Has("doc.txt"));
    EXPECT_TRUE(now == "old text" || now == "the new text") << now;
    // After a stop the backup may be missing, still the older one, or already the old text. A
    // partly written backup or one with the new text fails here.
    if (disk.Has("doc.BAK") && disk.Text("doc.BAK") != "older text") {
      EXPECT_EQ(disk.Text("doc.BAK"), "old text");
    }
    if (done) {
      EXPECT_EQ(now, "the new text");
      break;
    }
    // Keeps the test from running forever if the replacement never succeeds; it has to complete
    // within 50 steps.
    ASSERT_LT(steps, 50);
  }
}

TEST(Replace, ASetIsPutInPlaceTogetherOrNotAtAll) {
  const std::vector<std::string> names = {"t.D", "t.I", "t.A", "t.s"};
  auto build = [&](MemoryFiles& disk) {
    // The set holds plain pointers to objects that made owns. Because these are allocated one by
    // one, they stay where they are when the vector grows, and they live until CommitTogether has
    // returned.
    std::vector<std::unique_ptr<Replacement>> made;
    std::vector<Replacement*> set;
    for (const std::string& n : names) {
      made.push_back(std::make_unique<Replacement>(disk));
      if (!made.back()->Begin(n, n + ".new", true) || !made.back()->Write("new", 3)) return false;
      set.push_back(made.back().get());
    }
    return CommitTogether(disk, set, ".old");
  };
  // Each member fails in turn, so the failure also comes after other members may have been put in
  // place. When t.A fails, for example, t.D and t.I must hold their old text again.
  for (const std::string& failing : names) {
    SCOPED_TRACE(failing);
    MemoryFiles disk;
    for (const std::string& n : names) disk.Put(n, "old " + n);
    const std::vector<std::string> before = disk.Names();
    disk.FailOn(Op::Rename, failing + ".new");
    EXPECT_FALSE(build(disk));
    for (const std::string& n : names) EXPECT_EQ(disk.Text(n), "old " + n);
    // The same list of names as before means that neither a ".new" nor an ".old" file remains.
    EXPECT_EQ(disk.Names(), before) << "nothing left over";
  }
  MemoryFiles disk;
  // A set may mix files that replace something with files that had no predecessor; after success
  // no ".old" file is left for t.D either.
  disk.Put("t.D", "old");  // the others are new
  EXPECT_TRUE(build(disk));
  for (const std::string& n : names) EXPECT_EQ(disk.Text(n), "new");
  EXPECT_EQ(disk.Names(), (std::vector<std::string>{"t.A", "t.D", "t.I", "t.s"}));
}

TEST(MemoryFiles, OpensOnlyRegularFilesAndLocksForOneOpenFile) {
  MemoryFiles disk;
  disk.PutFifo("dict.u");
  disk.Put("Letter.TXT", "hello");
  // The same FIFO is refused or opened depending on the last argument alone: Regular turns it
  // down, Device lets it through.
  EXPECT_EQ(disk.Open("dict.u", Access::Read, Accept::Regular).error(), FileError::NotRegular);
  EXPECT_TRUE(disk.Open("dict.u", Access::Read, Accept::Device).IsOpen());
  EXPECT_TRUE(disk.Open("letter.txt", Access::Read, Accept::Regular).IsOpen()) << "case ignored";
  // Open finds Letter.TXT under another case, but Create does not: it makes a second file, so
  // truncating cannot empty one whose name differs only in case.
  File made = disk.Create("letter.txt", Make::Truncate, 0644, Accept::Regular);
  EXPECT_TRUE(made.IsOpen());
  EXPECT_EQ(disk.Text("Letter.TXT"), "hello") << "made under the exact name";

  // The lock lasts as long as this File is open, which is why it is kept in a variable and closed
  // by hand before the last attempt.
  File first = OpenLocked(disk, "Letter.TXT", 0, false);
  ASSERT_TRUE(first.IsOpen());
  EXPECT_EQ(OpenLocked(disk, "Letter.TXT", 100, false).error(), FileError::Busy);
  EXPECT_GT(disk.Pauses(), 0) << "waited a little before giving up";
  first.Close();
  EXPECT_TRUE(OpenLocked(disk, "Letter.TXT", 0, false).IsOpen());
}

// --- the real disk ---

TEST(DiskFiles, MakesFilesUnderTheExactNameAndFollowsNoLink) {
  suite_test::ScratchFolder folder;
  Files& disk = folder.files();  // the disk, relative names in the folder
  folder.Write("notes", "my notes");
  folder.Write("victim", "victim");
  // The target is relative and is looked up from the folder that holds the link, so it means the
  // victim file written above.
  ASSERT_EQ(symlink("victim", folder.Full("OUT.TXT").c_str()), 0);

  File made = disk.Create("NOTES", Make::Truncate, 0644);
  ASSERT_TRUE(made.IsOpen());
  EXPECT_EQ(made.Write("new", 3), 3);
  made.Close();
  EXPECT_EQ(folder.Read("notes"), "my notes");
  EXPECT_EQ(folder.Read("NOTES"), "new");

  // All three ways of creating must refuse the link, since each of them could otherwise reach the
  // victim by writing or emptying it.
  for (Make how : {Make::New, Make::Truncate, Make::Append}) {
    File through = disk.Create("OUT.TXT", how, 0644);
    EXPECT_FALSE(through.IsOpen());
  }
  EXPECT_EQ(folder.Read("victim"), "victim");
  EXPECT_EQ(disk.Create("notes", Make::New).error(), FileError::Exists);
  // With NOTES gone, notes is the one file left that matches "Notes" when case is ignored, so the
  // answer is unambiguous.
  unlink(folder.Full("NOTES").c_str());
  EXPECT_EQ(disk.Resolve("Notes"), "notes");
}

TEST(DiskFiles, RefusesAFifoAtOnce) {
  suite_test::ScratchFolder folder;
  ASSERT_EQ(mkfifo(folder.Full("dict.u").c_str(), 0644), 0);
  // Opening a FIFO for reading can block until a writer comes. The attempt is made in a child so
  // that a hang costs five seconds and not the whole test run.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(5);  // a hang ends the child by a signal
    File f = folder.files().Open("dict.u", Access::Read);
    File g = folder.files().Create("dict.u", Make::Truncate);
    // _exit leaves without running destructors, so the child does not clean up the scratch folder
    // that the parent still uses.
    _exit(!f.IsOpen() && f.error() == FileError::NotRegular && !g.IsOpen() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "hung on the FIFO";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(DiskFiles, ALockHeldByAnotherProcessIsBusy) {
  suite_test::ScratchFolder folder;
  folder.Write("doc.txt", "text");
  {
    // Takes the full path because the child opens the file through the plain disk service and not
    // through the folder's. The end of the block destroys the object, which ends the child and
    // waits for it, so the lock is gone before the next attempt.
    suite_test::OtherRun other(folder.Full("doc.txt"));
    ASSERT_TRUE(other.Holding());
    EXPECT_EQ(OpenLocked(folder.files(), "doc.txt", 0, false).error(), FileError::Busy);
  }
  EXPECT_TRUE(OpenLocked(folder.files(), "doc.txt", 0, false).IsOpen()) << "free once it ended";
}

TEST(DiskFiles, ReplacesWithALinkAsTheBackupAndTheOldMode) {
  suite_test::ScratchFolder folder;
  folder.Write("doc.txt", "old", 0600);
  folder.Write("doc.BAK", "older");
  struct stat before {};
  ASSERT_EQ(stat(folder.Full("doc.txt").c_str(), &before), 0);
  Replacement r(folder.files());
  ASSERT_TRUE(r.Begin("doc.txt", "doc.T$P", true));
  struct stat during {};
  ASSERT_EQ(stat(folder.Full("doc.T$P").c_str(), &during), 0);
  // Looked at before anything is written: the new text is never in a file with wider permissions
  // than the old one. The mask 0777 drops the file type bits.
  EXPECT_EQ(during.st_mode & 0777, 0600u) << "private from the start";
  ASSERT_TRUE(r.Write("new", 3));
  ASSERT_TRUE(r.Commit("doc.BAK"));
  EXPECT_EQ(folder.Read("doc.txt"), "new");
  EXPECT_EQ(folder.Read("doc.BAK"), "old");
  struct stat backup {};
  ASSERT_EQ(stat(folder.Full("doc.BAK").c_str(), &backup), 0);
  // An equal inode number proves a hard link; a copy would have the same text but a number of its
  // own.
  EXPECT_EQ(backup.st_ino, before.st_ino) << "the old file itself, by a second name";
  EXPECT_FALSE(folder.Exists("doc.T$P"));
}

// A rewrite in the same second with the same size differs in the
// nanoseconds alone; they must be seen.
TEST(DiskFiles, AChangeOfTheTimeByNanosecondsStopsTheReplacement) {
  suite_test::ScratchFolder folder;
  folder.Write("doc.txt", "old");
  // Sets the access time and the modification time, both with the same fixed second, so two calls
  // differ only in the nanoseconds of the second entry, the modification time.
  const auto set_time = [&](long nanoseconds) {
    const timespec times[2] = {{1000000000, 0}, {1000000000, nanoseconds}};
    return utimensat(AT_FDCWD, folder.Full("doc.txt").c_str(), times, 0) == 0;
  };
  ASSERT_TRUE(set_time(100));
  Replacement r(folder.files());
  ASSERT_TRUE(r.Begin("doc.txt", "doc.T$P", true));
  // Records the state of the file at 100 nanoseconds; Commit compares against it and finds 200.
  r.Expect(folder.files().Info("doc.txt", false));
  ASSERT_TRUE(r.Write("new", 3));
  ASSERT_TRUE(set_time(200));
  EXPECT_FALSE(r.Commit("doc.BAK"));
  EXPECT_EQ(r.error(), FileError::Changed);
  EXPECT_EQ(folder.Read("doc.txt"), "old");
  // After this failure the new text is still in the temporary file while r exists. The missing
  // backup below shows that the change is noticed before a backup is made.
  EXPECT_EQ(folder.Read("doc.T$P"), "new");
  EXPECT_FALSE(folder.Exists("doc.BAK"));
}

}  // namespace
}  // namespace pc
