// Replacing a file among hostile neighbours: another user who swaps the
// target's name between two steps of the replacement must never get a
// private file copied into the backup, and a target with other names keeps
// its file. On the fake the swap comes exactly between the check and the
// open; on the real disk two unprivileged users race in a sticky folder.
#include "pc/replace.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "pc/files_fake.h"
#include "pc/folder_files.h"

namespace pc {
namespace {

using Op = MemoryFiles::Op;

// A document pass's commit: the document is checked as read, the new text
// written, and the old one is to be kept as the backup.
bool ReplaceChecked(Files& disk, const std::string& text) {
  // This record is taken before Begin, so everything that happens to the name afterwards, up to
  // the commit, can be measured against it.
  const FileInfo as_read = disk.Info("doc.txt", false);
  if (as_read.kind != FileInfo::Kind::Regular) return false;
  Replacement r(disk);
  if (!r.Begin("doc.txt", "doc.T$P", true)) return false;
  // Expect only hands over the record. The comparison shows up in Commit, which fails once the
  // document no longer matches it.
  r.Expect(as_read);
  // A write that fails ends here, so Commit never puts a half-written text in place.
  return r.Write(text.data(), text.size()) && r.Commit("doc.BAK");
}

// Each row lets ReplaceChecked run against a fresh disk and swaps the name at one chosen step.
// Either the backup holds the text that was read, or there is no backup and the replacement
// reports failure.
TEST(Replace, TheBackupIsTheDocumentAsReadOrNothing) {
  const struct {
    const char* what;
    bool links;  // the disk makes links (else the backup is a copy)
    Op when;     // the swap comes just before this step
    const char* on;
    std::function<void(MemoryFiles&)> swap;
    // Also the expected result of ReplaceChecked: a replacement without its backup must not count
    // as done.
    bool kept;  // a backup with the old text
  } cases[] = {
      {"a copy, no swap: the document, its mode exactly", false, Op::Open, "doc.txt",
       [](MemoryFiles&) {}, true},
      {"a link, no swap", true, Op::Open, "doc.txt", [](MemoryFiles&) {}, true},
      {"a link to the private file before the copy's open", false, Op::Open, "doc.txt",
       [](MemoryFiles& d) { d.Exchange("doc.txt", "lure"); }, false},
      {"another name of the private file before the copy's open", false, Op::Open, "doc.txt",
       [](MemoryFiles& d) { d.Exchange("doc.txt", "hard"); }, false},
      {"another name of the private file before the link", true, Op::Link, "doc.BAK",
       [](MemoryFiles& d) { d.Exchange("doc.txt", "hard"); }, false},
      {"another name of the private file before the link is refused", false, Op::Link, "doc.BAK",
       [](MemoryFiles& d) { d.Exchange("doc.txt", "hard"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFiles disk;
    disk.Put("doc.txt", "shared text", 0600);
    // The mode is the same 0600 as the document's, so the mode cannot tell the two files apart.
    disk.Put("secret", "private text", 0600);
    disk.PutLink("lure", "secret");
    // The name "hard" is a regular file, not a symbolic link. Refusing to follow links would catch
    // "lure" but not this one; that takes a comparison with the file first read.
    ASSERT_TRUE(disk.Link("secret", "hard"));
    // Only a link named doc.BAK is refused, so the link made just above is not affected and the
    // backup has to be a copy.
    if (!c.links) disk.FailOn(Op::Link, "doc.BAK");
    disk.Before(c.when, c.on, c.swap);
    EXPECT_EQ(ReplaceChecked(disk, "new text"), c.kept);
    EXPECT_EQ(disk.Text("secret"), "private text");
    // The temporary name is gone either way: after success it has become the document, after a
    // refusal it has been removed.
    EXPECT_FALSE(disk.Has("doc.T$P"));
    if (c.kept) {
      EXPECT_EQ(disk.Text("doc.BAK"), "shared text");
      EXPECT_EQ(disk.ModeOf("doc.BAK"), 0600u) << "never wider than the document";
    } else {
      EXPECT_FALSE(disk.Has("doc.BAK")) << disk.Text("doc.BAK");
    }
  }
}

// Renaming a new file over doc.txt would leave other-name.txt with the old text. With a link count
// above one the text is therefore written into the existing file, once the backup is made.
TEST(Replace, ADocumentWithOtherNamesIsWrittenInPlaceAfterItsBackup) {
  MemoryFiles disk;
  disk.Put("doc.txt", "old text", 0640);
  ASSERT_TRUE(disk.Link("doc.txt", "other-name.txt"));
  ASSERT_TRUE(ReplaceChecked(disk, "the new text"));
  EXPECT_EQ(disk.Text("doc.txt"), "the new text");
  EXPECT_EQ(disk.Text("other-name.txt"), "the new text") << "the same file under both names";
  EXPECT_EQ(disk.Text("doc.BAK"), "old text");
  EXPECT_EQ(disk.ModeOf("doc.txt"), 0640u);
  // A linked backup would be the same file as the document, and writing in place would overwrite
  // the old text in it too.
  EXPECT_EQ(disk.Info("doc.BAK", false).links, 1u) << "a copy, not a third name";
  EXPECT_FALSE(disk.Has("doc.T$P"));

  // Shortened in place, and a backup that cannot be made leaves it whole.
  ASSERT_TRUE(ReplaceChecked(disk, "short"));
  // Five bytes go over twelve. Without cutting the file to its new length it would read "shortew
  // text".
  EXPECT_EQ(disk.Text("other-name.txt"), "short");
  // The backup of a document with two names is a copy, which has to create doc.BAK. Failing that
  // step must stop the commit before the document is touched.
  disk.FailOn(Op::Create, "doc.BAK");
  EXPECT_FALSE(ReplaceChecked(disk, "never"));
  EXPECT_EQ(disk.Text("other-name.txt"), "short");
  EXPECT_FALSE(disk.Has("doc.T$P"));
}

TEST(Replace, AWriteInPlaceThatBreaksOffKeepsBothTexts) {
  MemoryFiles disk;
  disk.Put("doc.txt", "old text");
  ASSERT_TRUE(disk.Link("doc.txt", "other-name.txt"));
  // The sync of doc.txt belongs to the write in place, so the failure comes after the backup was
  // made and after writing began.
  disk.FailOn(Op::Sync, "doc.txt");
  Replacement r(disk);
  ASSERT_TRUE(r.Begin("doc.txt", "doc.T$P", true));
  r.Expect(disk.Info("doc.txt", false));
  ASSERT_TRUE(r.Write("new text", 8));
  EXPECT_FALSE(r.Commit("doc.BAK"));
  EXPECT_EQ(r.error(), FileError::Io);
  EXPECT_EQ(disk.Text("doc.BAK"), "old text");
  // The document may hold part of either text by now, so the temporary file stays as the whole
  // copy of the new one, beside the backup of the old.
  EXPECT_EQ(disk.Text("doc.T$P"), "new text");
}

TEST(Replace, ABreakRemovesTheTemporaryFileOnlyWhileItIsStillOurs) {
  {
    MemoryFiles disk;
    disk.Put("doc.txt", "old");
    Replacement r(disk);
    ASSERT_TRUE(r.Begin("doc.txt", "doc.T$P", true));
    ASSERT_TRUE(r.Write("new", 3));
    // The Replacement is still in scope, so it is the break that removes the file here and not the
    // end of the object.
    disk.Break();
    EXPECT_FALSE(disk.Has("doc.T$P"));
    EXPECT_EQ(disk.Text("doc.txt"), "old");
  }
  {
    MemoryFiles disk;
    disk.Put("doc.txt", "old");
    Replacement r(disk);
    ASSERT_TRUE(r.Begin("doc.txt", "doc.T$P", true));
    disk.Remove("doc.T$P");
    // The same name now belongs to a different file, so removal by name alone would delete what
    // someone else put there.
    disk.Put("doc.T$P", "someone else's");
    disk.Break();
    EXPECT_EQ(disk.Text("doc.T$P"), "someone else's");
  }
  {
    // Kept on purpose: the document was changed during the check.
    MemoryFiles disk;
    disk.Put("doc.txt", "old");
    Replacement r(disk);
    ASSERT_TRUE(r.Begin("doc.txt", "doc.T$P", true));
    r.Expect(disk.Info("doc.txt", false));
    ASSERT_TRUE(r.Write("new", 3));
    disk.Rewrite("doc.txt", "edited");
    EXPECT_FALSE(r.Commit("doc.BAK"));
    // The failed commit has taken the temporary name off the list for a break, which is why the
    // new text survives the next line.
    EXPECT_TRUE(disk.BreakNames().empty());
    disk.Break();
    EXPECT_EQ(disk.Text("doc.T$P"), "new");
  }
  MemoryFiles disk;
  disk.Put("doc.txt", "old");
  EXPECT_TRUE(ReplaceChecked(disk, "new"));
  EXPECT_TRUE(disk.BreakNames().empty()) << "nothing left to remove once in place";
}

TEST(DiskFiles, ADocumentWithASecondNameKeepsItsFileOwnerAndMode) {
  char folder_template[] = "/tmp/linked-XXXXXX";
  ASSERT_NE(mkdtemp(folder_template), nullptr);
  const std::string folder = folder_template;
  const std::string doc = folder + "/doc.txt";
  std::ofstream(doc) << "old text";
  // An unusual mode, set with chmod so that the umask has no say. A file created with default
  // permissions would hardly get it by chance.
  ASSERT_EQ(chmod(doc.c_str(), 0604), 0);
  ASSERT_EQ(link(doc.c_str(), (folder + "/other.txt").c_str()), 0);
  struct stat before {};
  ASSERT_EQ(stat(doc.c_str(), &before), 0);
  FolderFiles disk(folder, DiskFiles());
  EXPECT_TRUE(ReplaceChecked(disk, "the new text"));
  const auto read = [&](const std::string& name) {
    std::ifstream in(folder + "/" + name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(read("other.txt"), "the new text");
  EXPECT_EQ(read("doc.BAK"), "old text");
  struct stat after {
  }, backup{};
  ASSERT_EQ(stat(doc.c_str(), &after), 0);
  ASSERT_EQ(stat((folder + "/doc.BAK").c_str(), &backup), 0);
  // The inode number shows that the file was written into, not replaced by another under the same
  // name.
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file";
  EXPECT_EQ(after.st_mode & 07777, 0604u);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(backup.st_mode & 07777, 0604u);
  EXPECT_NE(backup.st_ino, before.st_ino) << "a copy";
  EXPECT_FALSE(std::filesystem::exists(folder + "/doc.T$P"));
  std::filesystem::remove_all(folder);
}

// --- the real disk: two unprivileged users in a sticky folder ---

constexpr uid_t kVictim = 4242;
// Two different ids, neither of them root: in a sticky folder a plain user may rename or remove
// only what he owns, unless the folder is his.
constexpr uid_t kAttacker = 65534;

// The order matters: once the user id is given up, the process may no longer change its groups.
// Setting the real, effective and saved ids together leaves no way back to root.
bool BecomeUser(uid_t uid) {
  return setgroups(0, nullptr) == 0 && setresgid(uid, uid, uid) == 0 &&
         setresuid(uid, uid, uid) == 0;
}

// The unnamed stream closes at the end of its statement, so the text is on file before owner and
// mode change. The chmod makes the mode exact whatever the umask is.
bool WriteAs(const std::string& path, const std::string& text, mode_t mode, uid_t owner) {
  std::ofstream(path) << text;
  return chown(path.c_str(), owner, owner) == 0 && chmod(path.c_str(), mode) == 0;
}

TEST(DiskFiles, ASwapInAStickyFolderNeverCopiesAPrivateFileIntoTheBackup) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as two users";
  char base_template[] = "/tmp/sticky-XXXXXX";
  ASSERT_NE(mkdtemp(base_template), nullptr);
  const std::string base = base_template;
  const std::string shared = base + "/shared";
  const std::string home = base + "/home";
  // mkdtemp makes the folder 0700 for root, and neither user could pass through it.
  ASSERT_EQ(chmod(base.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
  // The mode given to mkdir is reduced by the umask; chmod brings back write permission for all.
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  ASSERT_EQ(chown(home.c_str(), kVictim, kVictim), 0);
  ASSERT_TRUE(WriteAs(home + "/secret", "PRIVATE KEY", 0600, kVictim));
  // The attacker's document, readable by all; not the victim's, so the
  // victim cannot link it and the backup falls back to a copy.
  ASSERT_TRUE(WriteAs(shared + "/doc.txt", "shared text", 0644, kAttacker));
  ASSERT_EQ(symlink((home + "/secret").c_str(), (shared + "/lure").c_str()), 0);
  // lchown changes the link itself and not the secret it points to. The swapping user must own
  // both names to exchange them in a sticky folder.
  ASSERT_EQ(lchown((shared + "/lure").c_str(), kAttacker, kAttacker), 0);

  const pid_t attacker = fork();
  ASSERT_GE(attacker, 0);
  if (attacker == 0) {
    if (!BecomeUser(kAttacker)) _exit(2);
    alarm(60);
    const std::string a = shared + "/doc.txt";
    const std::string b = shared + "/lure";
    // The exchange is atomic, so doc.txt is at every moment either the document or the link and is
    // never missing.
    for (;;) renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
  }
  const pid_t victim = fork();
  ASSERT_GE(victim, 0);
  if (victim == 0) {
    if (!BecomeUser(kVictim)) _exit(200);
    alarm(60);
    FolderFiles disk(shared, DiskFiles());
    int leaks = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (int round = 0; round < 4000 && std::chrono::steady_clock::now() < until; ++round) {
      // The result is not looked at, since a refusal is a proper outcome here. Only what ends up
      // in doc.BAK counts.
      ReplaceChecked(disk, "new text");
      std::ifstream kept(shared + "/doc.BAK");
      std::string got((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
      if (got.find("PRIVATE") != std::string::npos) ++leaks;
      // Both names are cleared so that a backup from one round is not counted again in the next.
      unlink((shared + "/doc.BAK").c_str());
      unlink((shared + "/doc.T$P").c_str());
    }
    // An exit status keeps only eight bits, so 256 rounds would read as 0. The cap at 100 also
    // stays clear of 200, the sign that the user change failed.
    _exit(leaks > 100 ? 100 : leaks);
  }
  int status = 0;
  ASSERT_EQ(waitpid(victim, &status, 0), victim);
  // The swapping process loops without end, so it is stopped and waited for before the folder is
  // removed under it.
  kill(attacker, SIGKILL);
  waitpid(attacker, nullptr, 0);
  std::filesystem::remove_all(base);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 200) << "could not become the victim";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "rounds that copied the private file into doc.BAK";
}

}  // namespace
}  // namespace pc
