// kdict user: its commands over the user dictionary, the word lists of the
// peers it imports, the faults of the file service it shares with
// korrekt3's save, and links planted by another user in a sticky folder,
// on the real disk, run as unprivileged users.
#include "tools/kdict_user.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pc/files_fake.h"
#include "tests/tools/kdict_scratch.h"

namespace kdict {
namespace {

using testing::Drain;
using testing::Lines;
using Op = pc::MemoryFiles::Op;

// The line saying which list is in use, expected first on err when the settings name no other
// place. The in-memory tests put it ahead of the messages they expect.
const char kHere[] = "kdict: user dictionary dict.u (in the current folder)";

// Calls UserCommand directly, not KdictMain, so that a test can hand in its own file service; args
// therefore start at the subcommand, without "user". Drain closes the stream it reads, so each one
// is drained exactly once.
testing::Run User(pc::Files& files, const std::vector<std::string>& args,
                  const pc::Settings& settings = {}) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  testing::Run run;
  run.code = UserCommand(args, settings, files, out, err);
  run.out = Drain(out);
  run.err = Drain(err);
  return run;
}

// Exit code 1 does not mean that nothing was done. In the remove case, "two" cuts ONE,TWO, down to
// ONE, and "Three" empties the second line, which goes altogether; "four" is not there, so it is
// named and the code is 1, yet both removals are stored.
TEST(KdictUser, Commands) {
  const struct {
    const char* what;
    std::optional<std::string> before;  // dict.u; nullopt: none
    std::vector<std::string> args;
    int code;
    // The text of dict.u afterwards; nullopt means the command must leave things as they were,
    // with no file made where there was none.
    std::optional<std::string> after;
    std::string out;
    std::vector<std::string> err;  // after the line naming the list
  } cases[] = {
      {"list of no list", std::nullopt, {"list"}, 0, std::nullopt, "", {}},
      {"list as stored, whatever the form",
       "ALPHA,BETA,\r\nzorkmid\r\n\r\nO'Neill\n",
       {"list"},
       0,
       std::nullopt,
       "ALPHA\nBETA\nzorkmid\nO'Neill\n",
       {}},
      {"add makes the list",
       std::nullopt,
       {"add", "Whitcombe", "O'Neill's"},
       0,
       "WHITCOMBE,O'NEILL,\r\n",
       "",
       {}},
      {"add keeps what is there and takes a word once",
       "OLD,\r\n",
       {"add", "old", "new", "NEW"},
       0,
       "OLD,\r\nNEW,\r\n",
       "",
       {}},
      {"a refused word is named with why; the others are stored",
       "OLD,\r\n",
       {"add", "abcdefghijklmnopqrstuvwxyz", "ostrowski", "3com", "café"},
       1,
       "OLD,\r\nOSTROWSKI,\r\n",
       "",
       {"kdict: abcdefghijklmnopqrstuvwxyz: not stored: longer than 25 letters",
        "kdict: 3com: not stored: not a word of the letters a to z",
        "kdict: café: not stored: not a word of the letters a to z"}},
      {"remove in any case, a missing word named",
       "ONE,TWO,\r\nTHREE,\r\n",
       {"remove", "two", "Three", "four"},
       1,
       "ONE,\r\n",
       "",
       {"kdict: four: not in the user dictionary"}},
      {"remove from a list by hand takes only the word",
       "alpha\nbeta gamma\n",
       {"remove", "BETA"},
       0,
       "alpha\ngamma\n",
       "",
       {}},
      {"after --, a word like an option",
       "OLD,\r\n",
       {"add", "--", "-x"},
       1,
       "OLD,\r\n",
       "",
       {"kdict: -x: not stored: not a word of the letters a to z"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pc::MemoryFiles disk;
    if (c.before) disk.Put("dict.u", *c.before);
    const testing::Run run = User(disk, c.args);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.out, c.out);
    std::vector<std::string> err = {kHere};
    err.insert(err.end(), c.err.begin(), c.err.end());
    EXPECT_EQ(Lines(run.err), err);
    if (c.after) {
      EXPECT_EQ(disk.Text("dict.u"), *c.after);
    } else {
      // Listing when there is no list must not create an empty one, so presence is checked before
      // the text.
      EXPECT_EQ(disk.Has("dict.u"), c.before.has_value());
      if (c.before) {
        EXPECT_EQ(disk.Text("dict.u"), *c.before) << "a list is only read";
      }
    }
    // The new text goes through this temporary name on its way to dict.u, so nothing may be left
    // under it, whether words were stored, refused or only listed.
    EXPECT_FALSE(disk.Has("dict.u.tmp"));
  }
}

// The aspell header and the hunspell count are passed over without a message, /AB is cut from foo,
// and OLD is not stored twice. The header still counts as a line, which puts naïve at
// aspell.pws:4. One refused word and one missing file make the code 1, but the other words are
// stored, together on one new line after the old one.
TEST(KdictUser, ImportsThePeersListsAndItsOwn) {
  pc::MemoryFiles disk;
  disk.Put("dict.u", "OLD,\r\n");
  // aspell's personal list: a header, then a word a line.
  disk.Put("aspell.pws", "personal_ws-1.1 en 3 utf-8\nzorkmid\nWhitcombe\nnaïve\n");
  // hunspell's: a count on the first line may stand there, flags after a slash.
  disk.Put("hunspell.dic", "2\nfoo/AB\nO'Neill\r\n");
  disk.Put("other.u", "OLD,ZEBRA,\r\n");
  const testing::Run run =
      User(disk, {"import", "aspell.pws", "hunspell.dic", "other.u", "missing.txt"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(disk.Text("dict.u"), "OLD,\r\nZORKMID,WHITCOMBE,FOO,O'NEILL,ZEBRA,\r\n");
  EXPECT_EQ(Lines(run.err),
            (std::vector<std::string>{kHere,
                                      "kdict: aspell.pws:4: naïve: not stored: not a word of the "
                                      "letters a to z",
                                      "kdict: can not read missing.txt: no such file"}));
  // Once more: nothing new, nothing written.
  const size_t changes = disk.Log().size();
  // The code is still 1, because naïve is refused again. The log is compared and not the text,
  // since rewriting the same bytes would leave the text equal.
  EXPECT_EQ(User(disk, {"import", "aspell.pws", "hunspell.dic"}).code, 1);
  EXPECT_EQ(disk.Log().size(), changes);
}

// A wrong command line gives 2, apart from the 1 of a refused or missing word, and has to be found
// before the list is touched. An unknown option such as --bogus is an error here, while after --
// it would be taken as a word.
TEST(KdictUser, CommandLines) {
  const std::vector<std::vector<std::string>> wrong = {
      {}, {"frob"}, {"list", "x"}, {"add"}, {"remove"}, {"import"}, {"add", "--bogus", "word"},
  };
  for (const auto& args : wrong) {
    pc::MemoryFiles disk;
    disk.Put("dict.u", "OLD,\r\n");
    const testing::Run run = User(disk, args);
    EXPECT_EQ(run.code, 2) << ::testing::PrintToString(args);
    EXPECT_NE(run.err.find("Try 'kdict --help'."), std::string::npos) << run.err;
    EXPECT_EQ(disk.Text("dict.u"), "OLD,\r\n");
    EXPECT_EQ(disk.Log().size(), 0u) << "touched nothing";
  }
}

// The place as korrekt3 takes it, through the tool's own entry.
TEST(KdictUser, TheListKorrekt3Uses) {
  testing::Scratch folder;
  pc::Settings settings;
  // The home folder is not made beforehand, so the first add has to create the whole path down to
  // korrekt3.
  settings.Set("HOME", folder.Full("home").c_str());
  testing::Run run = folder.Kdict({"user", "add", "zorp"}, settings);
  EXPECT_EQ(run.code, 0) << run.err;
  const std::string per_user = folder.Full("home/.local/share/korrekt3/dict.u");
  EXPECT_EQ(Lines(run.err), std::vector<std::string>{"kdict: user dictionary " + per_user +
                                                     " (the per-user list)"});
  EXPECT_EQ(folder.Read(per_user), "ZORP,\r\n");
  // HOME stays set, so this also shows that the named list goes before the per-user one. The
  // relative name is taken in the scratch folder but reported as it was given.
  settings.Set("KORREKT3_USER_DICT", "named.u");
  run = folder.Kdict({"user", "add", "blick"}, settings);
  EXPECT_EQ(Lines(run.err),
            std::vector<std::string>{"kdict: user dictionary named.u (from KORREKT3_USER_DICT)"});
  EXPECT_EQ(folder.Read("named.u"), "BLICK,\r\n");
  // kdict suggest and list take it too, and name a --user file they cannot read.
  folder.Write("words.txt", "the\n");
  ASSERT_EQ(folder.Kdict({"build", "words.txt", "dict"}).code, 0);
  // The settings still name named.u, which holds blick; zorp is only in the per-user list, so it
  // is not found.
  run = folder.Kdict({"suggest", "blick", "zorp"}, settings);
  EXPECT_EQ(run.out, "blick: FOUND\nzorp:\n");
  // The option goes before the setting: named.u could be read and holds blick, but the run still
  // fails over missing.u.
  run = folder.Kdict({"suggest", "--user", "missing.u", "blick"}, settings);
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "kdict: can not read the user dictionary missing.u: no such file\n");
}

TEST(KdictUser, FaultsOfTheFileServiceKeepTheOldList) {
  const struct {
    const char* what;
    std::function<void(pc::MemoryFiles&)> fault;
    std::vector<std::string> err;
  } cases[] = {
      {"another run holds the lock",
       [](pc::MemoryFiles& d) { d.HoldLock("dict.u"); },
       {"kdict: Can not open the user dictionary. (dict.u: locked by another run)",
        "kdict: not stored: zorp blick"}},
      {"a full disk",
       [](pc::MemoryFiles& d) { d.SpaceLeft(8); },
       {"kdict: Error writing the user dictionary file (dict.u: the disk is full)",
        "kdict: not stored: zorp blick"}},
      {"a refused rename",
       [](pc::MemoryFiles& d) { d.FailOn(Op::Rename, "dict.u.tmp"); },
       {"kdict: Error writing the user dictionary file (dict.u: permission denied)",
        "kdict: not stored: zorp blick"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pc::MemoryFiles disk;
    disk.Put("dict.u", "OLD,\r\n", 0640);
    // The fault is set once the old list is in place, so it strikes the save alone. For the full
    // disk, the grown list would be 6 + 13 = 19 bytes, more than the 8 left.
    c.fault(disk);
    const testing::Run run = User(disk, {"add", "zorp", "blick"});
    EXPECT_EQ(run.code, 1);
    std::vector<std::string> err = {kHere};
    err.insert(err.end(), c.err.begin(), c.err.end());
    EXPECT_EQ(Lines(run.err), err);
    EXPECT_EQ(disk.Text("dict.u"), "OLD,\r\n");
    EXPECT_FALSE(disk.Has("dict.u.tmp"));
  }
  // A link planted at the temporary name is taken away, never written through.
  pc::MemoryFiles disk;
  disk.Put("dict.u", "OLD,\r\n", 0640);
  disk.Put("victim", "keep me");
  disk.PutLink("dict.u.tmp", "victim");
  const testing::Run run = User(disk, {"add", "zorp"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(disk.Text("dict.u"), "OLD,\r\nZORP,\r\n");
  // The save puts a new file in place of the old one, so the old mode has to be carried over.
  EXPECT_EQ(disk.ModeOf("dict.u"), 0640u);
  EXPECT_EQ(disk.Text("victim"), "keep me");
  EXPECT_FALSE(disk.Has("dict.u.tmp"));
}

// A sticky world-writable folder on the real disk, a dict.u link in it
// planted by one user, and another user who adds a word. The users are
// made up (no account needed): the test runs as root and each save as the
// user it stands for.
TEST(KdictUser, ALinkInAStickyFolderOnTheRealDisk) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the links their owners";
  constexpr uid_t kVictim = 4001, kOther = 4002, kRoot = 0;
  char pattern[] = "/tmp/kdict-sticky-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string base = pattern;
  // mkdtemp makes the folder for its owner alone, here root; the made-up users must be able to
  // pass through it.
  ASSERT_EQ(::chmod(base.c_str(), 0755), 0);
  const std::string shared = base + "/shared";
  const std::string own = base + "/own";  // a folder of the victim's, not shared
  const std::string home = base + "/home";
  ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
  // mkdir's mode is cut by the umask, so the sticky, world-writable mode is set on its own.
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  for (const std::string& folder : {own, home}) {
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chown(folder.c_str(), kVictim, kVictim), 0);
  }
  const std::string list = home + "/list.u";
  // A link is followed if the runner or the folder's owner owns it, or if the folder is not a
  // shared sticky one. Root gets no exception: another user's link in the shared folder is refused
  // to it too.
  const struct {
    const char* what;
    const std::string& folder;
    uid_t link_owner;
    uid_t runner;
    bool followed;
  } cases[] = {
      {"one's own link in the shared folder", shared, kVictim, kVictim, true},
      {"another user's link in the shared folder", shared, kOther, kVictim, false},
      {"the folder owner's link", shared, kRoot, kVictim, true},
      {"another user's link, and root saves", shared, kOther, kRoot, false},
      {"another user's link in a folder not shared", own, kOther, kVictim, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // Written anew for each case: with the word left from an earlier case, the add would have
      // nothing to change and the check would prove nothing.
      std::FILE* f = std::fopen(list.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fputs("OLD,\r\n", f);
      std::fclose(f);
    }
    ASSERT_EQ(::chown(list.c_str(), kVictim, kVictim), 0);
    ASSERT_EQ(::chmod(list.c_str(), 0600), 0);
    const std::string link = c.folder + "/dict.u";
    ::unlink(link.c_str());
    ASSERT_EQ(::symlink(list.c_str(), link.c_str()), 0);
    // lchown changes the owner of the link itself, where chown would change that of the list it
    // leads to.
    ASSERT_EQ(::lchown(link.c_str(), c.link_owner, c.link_owner), 0);

    // Opened before the fork, so parent and child share the files and the parent can read what the
    // child wrote.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // The child gives up root for good, while the parent keeps it for the next case.
    const pid_t child = fork();
    if (child == 0) {
      // The user id goes last: once it is dropped, the process may no longer change its groups.
      if (c.runner != 0 &&
          (setgroups(0, nullptr) != 0 || setgid(c.runner) != 0 || setuid(c.runner) != 0)) {
        // A code the cases never expect, so a failed change of user can not pass for a result of
        // the command.
        _exit(9);
      }
      pc::Settings settings;
      settings.working_folder = c.folder;
      const int code = KdictMain({"user", "add", "zqxwvord"}, settings, out, err);
      // _exit does not flush stdio buffers, so without this the messages would be lost. It also
      // keeps the child from running the test program's exit handlers.
      std::fflush(out);
      std::fflush(err);
      _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string said = Drain(err);
    Drain(out);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.followed ? 0 : 1) << said;
    std::FILE* f = std::fopen(list.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Drain(f), c.followed ? "OLD,\r\nZQXWVORD,\r\n" : "OLD,\r\n");
    struct stat st {};
    // lstat looks at the link, not at its target: a save through it must replace the list and
    // leave the link standing.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    if (!c.followed) {
      EXPECT_NE(said.find("Not followed: dict.u, a link of user 4002 in a shared folder"),
                std::string::npos)
          << said;
    }
    ::unlink(link.c_str());
  }
  std::error_code ignored;
  std::filesystem::remove_all(base, ignored);
}

}  // namespace
}  // namespace kdict
