// Whole runs of the spell checker against a hostile disk: a second run on
// the same document, a dict.u that cannot be read or is a FIFO, a list
// near the load limit, two runs saving into one folder, a full disk, a
// crash at any step. Most run on the in-memory disk; the lock between two
// processes, the FIFO and the linked dict.u also on the real one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "korrekt3/dictionary/engine.h"
#include "korrekt3/run/korrekt3.h"
#include "pc/files_fake.h"
#include "pc/headless/headless.h"
#include "tests/korrekt3/fixtures.h"
#include "tests/other_run.h"

namespace korrekt3 {
namespace {

using Op = pc::MemoryFiles::Op;
using testing::ScratchFolder;

// "stsr" in the documents is one letter away from star and stay, and Enter in its dialog takes
// star. "zorp" is not among these words, so the key a can add it to the user's list.
const std::vector<std::string> kWords{"star", "stay", "the", "and", "dog"};

// The in-memory disk with the dictionary on it.
struct FakeDisk {
  pc::MemoryFiles disk;
  std::string screen;
  std::vector<std::string> notes;  // the lines for standard error
  // Reads made after the script ran dry, and next the keys nobody read. Both at zero mean that the
  // run asked exactly as often as the script answers.
  int exhausted = 0;
  size_t pending = 0;

  // The dictionary is written to a real scratch folder and its four files are copied to the
  // in-memory disk. There is no dict.u yet; a test that needs one puts it there itself.
  FakeDisk() {
    ScratchFolder folder;
    testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf(kWords));
    for (std::string ext : {".D", ".I", ".A", ".s"})
      disk.Put("dict" + ext, folder.Read("dict" + ext));
  }
  // The run's exit code.
  int Run(const std::string& keys, const std::string& name = "doc.txt") {
    // The console is new for each run while the disk stays, so a second call to Run finds what the
    // first one left.
    pc::HeadlessConsole console;
    console.SetFiles(&disk);
    EXPECT_TRUE(console.Type(keys));
    console.RecordScreens(true);  // an error window is gone by the end
    notes.clear();
    const int code = Korrekt3Main(console, pc::Settings{}, {name}, notes);
    // The final screen and the recorded ones are joined into one text. Shows therefore finds a
    // message that was up at some point, but cannot tell when.
    screen = console.screen().DumpText();
    for (const auto& shot : console.RecordedScreens()) screen += shot.screen.DumpText();
    exhausted = console.ExhaustedReads();
    pending = console.PendingEvents();
    return code;
  }
  bool Shows(const std::string& text) const { return screen.find(text) != std::string::npos; }
};

TEST(FileFaults, EachFaultKeepsTheDocumentAndTheWordList) {
  const std::string doc = "the zorp dog\n";
  const std::string done = "the zorp dog\n";
  std::string big;
  // 2000 lines of 21 bytes make 42000, more than twice the 20000 bytes the full-disk case leaves.
  // The document cannot be written there, but ZORP with its comma and line end needs only 7 bytes
  // and still fits.
  for (int i = 0; i < 2000; ++i) big += "the dog and the star\n";
  const struct {
    const char* what;
    std::function<void(pc::MemoryFiles&)> set_up;
    std::string doc;
    // An empty script says that the run has to end without asking anything. Where {Enter} follows
    // a, the run reads one more key after the Add.
    const char* keys;
    std::string message;  // empty: none
    std::string doc_after;
    // For the FIFO an empty text is expected: the name still exists, which nullopt would deny, but
    // it holds no list.
    std::optional<std::string> user_after;  // nullopt: no dict.u
    int code;                               // the exit code: 1 after a failure
    std::optional<std::string> kept{};      // what doc.T$P holds at the end
    std::string note{};                     // on standard error; empty: the message
    std::string lost{};                     // the line naming an added word that was not stored
  } cases[] = {
      {"another run holds the document", [](pc::MemoryFiles& d) { d.HoldLock("doc.txt"); }, doc, "",
       "The input file is being checked in another run: doc.txt", doc, std::nullopt, 1},
      {"an empty temporary file left by a break is replaced",
       [](pc::MemoryFiles& d) { d.Put("doc.T$P", ""); }, doc, "a", "", done, "ZORP,\r\n", 0},
      {"a text in the temporary file is kept, and so is the document",
       [](pc::MemoryFiles& d) { d.Put("doc.T$P", "kept"); }, doc, "",
       "A text of an earlier check is kept in: doc.T$P", doc, std::nullopt, 1, "kept",
       "A text of an earlier check is kept in: doc.T$P (the checked text of a run that was "
       "killed, or that found the file changed while it ran; when nothing in it is wanted: "
       "rm -- 'doc.T$P')"},
      {"the document saved during the check: the added word is kept",
       [](pc::MemoryFiles& d) {
         // The change comes just before the temporary file is synced, so after the document was
         // read and before the names are exchanged. The run has to notice it then and leave both
         // texts.
         d.Before(Op::Sync, "doc.T$P", [](pc::MemoryFiles& m) { m.Rewrite("doc.txt", "newer\n"); });
       },
       doc, "a", "The input file was changed during the check; the checked text is in: doc.T$P",
       "newer\n", "ZORP,\r\n", 1, done},
      {"a dict.u that cannot be read is never replaced",
       [](pc::MemoryFiles& d) {
         d.Put("dict.u", "OLD,\r\n");
         // The list exists but does not open. Taking it for a missing one would write a new dict.u
         // with ZORP alone and lose OLD.
         d.FailOn(Op::Open, "dict.u");
       },
       doc, "a{Enter}", "Can not open the user dictionary.", done, "OLD,\r\n", 1, std::nullopt, "",
       "Not stored in the user dictionary dict.u: ZORP (dict.u: permission denied)"},
      {"a dict.u that is a FIFO", [](pc::MemoryFiles& d) { d.PutFifo("dict.u"); }, doc, "a{Enter}",
       "Can not open the user dictionary.", done, "", 1, std::nullopt, "",
       "Not stored in the user dictionary dict.u: ZORP (dict.u: not a regular file)"},
      {"a list without its last comma: the end ends the entry",
       [](pc::MemoryFiles& d) { d.Put("dict.u", "FOO,DOGS"); }, "zorp dogs zorp\n", "a", "",
       "zorp dogs zorp\n", "FOO,DOGS,ZORP,\r\n", 0},
      // The old limit of 29952 bytes is gone: a list past it takes the word.
      {"a list past the old load limit takes the word",
       [](pc::MemoryFiles& d) { d.Put("dict.u", std::string(29946, 'A') + ",\r\n"); }, doc, "a", "",
       done, std::string(29946, 'A') + ",\r\nZORP,\r\n", 0},
      {"a list at its limit: the Add says so, and the word is named",
       [](pc::MemoryFiles& d) { d.Put("dict.u", std::string(kUserFileLimit - 4, 'A') + ",\r\n"); },
       doc, "a{Enter}", "", done, std::string(kUserFileLimit - 4, 'A') + ",\r\n", 1, std::nullopt,
       "", "Not stored in the user dictionary dict.u: ZORP (the user dictionary is full (16 MiB))"},
      {"a list with room for one more word",
       [](pc::MemoryFiles& d) { d.Put("dict.u", std::string(29942, 'A') + ",\r\n"); }, doc, "a", "",
       done, std::string(29942, 'A') + ",\r\nZORP,\r\n", 0},
      {"a full disk while the document is written: the added word is kept",
       [](pc::MemoryFiles& d) { d.SpaceLeft(20000); }, "zorp\n" + big, "a",
       "Error writing the file: doc.T$P", "zorp\n" + big, "ZORP,\r\n", 1},
      {"a refused rename: the added word is kept",
       [](pc::MemoryFiles& d) { d.FailOn(Op::Rename, "doc.T$P"); }, doc, "a",
       "Error Renaming Files.", doc, "ZORP,\r\n", 1, std::nullopt,
       "Error Renaming Files. (doc.T$P cannot take the name doc.txt; doc.txt is untouched)"},
      {"a backup that cannot be made", [](pc::MemoryFiles& d) { d.PutFolder("doc.BAK"); }, doc, "a",
       "Error Renaming Files.", doc, "ZORP,\r\n", 1, std::nullopt,
       "Error Renaming Files. (the backup doc.BAK cannot be made; doc.txt is untouched)"},
      {"a read-only folder", [](pc::MemoryFiles& d) { d.ReadOnlyFolder("."); }, doc, "",
       "Can not open the input file: doc.txt", doc, std::nullopt, 1, std::nullopt,
       "Can not open the input file: doc.txt (the folder . does not let the temporary file "
       "doc.T$P be made)"},
      {"another user's temporary file in a shared folder",
       [](pc::MemoryFiles& d) {
         d.Put("doc.T$P", "");
         // An empty temporary file is normally replaced, as in the second case. Here its removal
         // fails, so the run ends before the first dialog.
         d.FailOn(Op::Remove, "doc.T$P");
       },
       doc, "", "Can not open the input file: doc.txt", doc, std::nullopt, 1, "",
       "Can not open the input file: doc.txt (the temporary file doc.T$P cannot be made: the "
       "name is taken by a file that cannot be removed)"},
      {"an input that cannot be read", [](pc::MemoryFiles& d) { d.FailOn(Op::Open, "doc.txt"); },
       doc, "", "Can not open the input file: doc.txt", doc, std::nullopt, 1, std::nullopt,
       "Can not open the input file: doc.txt (permission denied)"},
      {"a document with a second name is written in place: both names see it",
       [](pc::MemoryFiles& d) { d.Link("doc.txt", "other.txt"); }, "the stsr dog\n", "{Enter}", "",
       "the star dog\n", std::nullopt, 0},
      {"a linked document whose write in place breaks off keeps both texts",
       [](pc::MemoryFiles& d) {
         d.Link("doc.txt", "other.txt");
         // With a second name the document is written under its own name instead of being replaced
         // by a rename, so the sync that fails is the one on doc.txt. By then the backup and
         // doc.T$P are both there to recover from.
         d.FailOn(Op::Sync, "doc.txt");
       },
       doc, "a", "Error writing the file: doc.txt (old text: doc.BAK, new: doc.T$P)", doc,
       "ZORP,\r\n", 1, done},
      {"a linked dict.u is replaced where it lies",
       [](pc::MemoryFiles& d) {
         d.PutLink("dict.u", "shared/dict.u");
         d.Put("shared/dict.u", "DOG,\r\n");
       },
       doc, "a", "", done, "DOG,\r\nZORP,\r\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDisk f;
    f.disk.Put("doc.txt", c.doc);
    c.set_up(f.disk);
    // Counted after the set-up, so that the difference at the end is the run's own changes.
    const size_t changes_before = f.disk.Log().size();
    EXPECT_EQ(f.Run(c.keys), c.code);
    std::vector<std::string> notes;
    if (!c.message.empty()) {
      EXPECT_TRUE(f.Shows(c.message)) << f.screen;
      // Standard error gets the message shown on the screen unless the case gives a longer note.
      // The whole list is compared, so an extra line or another order fails too.
      notes.push_back(c.note.empty() ? c.message : c.note);
    }
    if (!c.lost.empty()) notes.push_back(c.lost);
    EXPECT_EQ(f.notes, notes);
    EXPECT_EQ(f.exhausted, 0) << "asked once too often";
    EXPECT_EQ(f.pending, 0u) << "asked too seldom";
    EXPECT_EQ(f.disk.Text("doc.txt"), c.doc_after);
    if (c.kept) {
      EXPECT_EQ(f.disk.Text("doc.T$P"), *c.kept);
      // A linked document's backup is complete before it is written in place.
      EXPECT_EQ(f.disk.Has("doc.BAK"), f.disk.Has("other.txt"));
    } else {
      EXPECT_FALSE(f.disk.Has("doc.T$P"));
    }
    if (!c.user_after) {
      EXPECT_FALSE(f.disk.Has("dict.u"));
    } else {
      EXPECT_EQ(f.disk.Text("dict.u"), *c.user_after);
      // The case at the limit starts with kUserFileLimit - 4 + 3 bytes, one below the limit, so
      // the 7 bytes of a new ZORP entry would pass it. Around the old limit, 29942 + 3 + 7 gives
      // exactly 29952, and 29946 + 3 + 7 gives 29956.
      EXPECT_LE(f.disk.Text("dict.u").size(), kUserFileLimit) << "more than the load accepts";
    }
    if (f.disk.Has("other.txt")) {
      EXPECT_EQ(f.disk.Text("other.txt"), f.disk.Text("doc.txt")) << "one file under two names";
    }
    if (std::string(c.what).find("another run") != std::string::npos) {
      EXPECT_EQ(f.disk.Log().size(), changes_before) << "touched nothing";
    }
  }
  // The link itself stays a link.
  FakeDisk f;
  f.disk.Put("doc.txt", doc);
  f.disk.PutLink("dict.u", "shared/dict.u");
  f.Run("a");
  EXPECT_EQ(f.disk.KindOf("dict.u"), pc::FileInfo::Kind::Link);
}

// A document given by a link korrekt3 follows itself (to keep the backup
// beside the real file): the kernel's rule for links in sticky
// world-writable folders holds for it all the same.
TEST(FileFaults, ADocumentLinkInASharedFolderFollowsTheKernelsRule) {
  // The rule applies in a folder that is sticky and world-writable (01777): a link is followed
  // there only when its owner is the user or the folder's owner. So user 1000 may not use the link
  // of user 2000 in root's folder, but may when 2000 owns the folder too. With mode 0755 the owner
  // of the link does not matter.
  constexpr uint32_t kUser = 1000, kOther = 2000, kRoot = 0;
  const struct {
    const char* what;
    uint32_t folder_mode;
    uint32_t folder_owner;
    uint32_t link_owner;
    bool followed;
  } cases[] = {
      {"one's own link in /tmp", 01777, kRoot, kUser, true},
      {"another user's link in /tmp", 01777, kRoot, kOther, false},
      {"the folder owner's link in its shared folder", 01777, kOther, kOther, true},
      {"another user's link in a private folder", 0755, kOther, kOther, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDisk f;
    f.disk.SetUser(kUser);
    f.disk.PutFolder("/shared");
    f.disk.SetOwner("/shared", c.folder_owner, c.folder_mode);
    f.disk.Put("/home/u/notes.txt", "the stsr dog\n");
    f.disk.PutLink("/shared/letter.txt", "/home/u/notes.txt");
    f.disk.SetOwner("/shared/letter.txt", c.link_owner, 0777);
    // A refused link ends the run before a dialog, so it gets no keys; otherwise Enter takes star
    // for stsr.
    EXPECT_EQ(f.Run(c.followed ? "{Enter}" : "", "/shared/letter.txt"), c.followed ? 0 : 1);
    EXPECT_EQ(f.disk.Text("/home/u/notes.txt"), c.followed ? "the star dog\n" : "the stsr dog\n");
    // The backup goes beside the file the link leads to, not beside the link, and the link itself
    // must survive the save.
    EXPECT_EQ(f.disk.Has("/home/u/notes.BAK"), c.followed);
    EXPECT_FALSE(f.disk.Has("/home/u/notes.T$P"));
    EXPECT_EQ(f.disk.KindOf("/shared/letter.txt"), pc::FileInfo::Kind::Link);
    if (!c.followed) {
      EXPECT_TRUE(f.Shows("Can not open the input file: /shared/letter.txt")) << f.screen;
      EXPECT_EQ(f.notes, std::vector<std::string>{
                             "Can not open the input file: /shared/letter.txt (Not followed: "
                             "/shared/letter.txt, a link of user 2000 in a shared folder)"});
    }
  }
  // A link on the way to a link is judged as well.
  FakeDisk f;
  f.disk.SetUser(kUser);
  f.disk.PutFolder("/shared");
  f.disk.SetOwner("/shared", kRoot, 01777);
  f.disk.Put("/home/u/notes.txt", "the stsr dog\n");
  // The first link is the user's own and would pass alone. It leads to a link of user 2000 in the
  // shared folder, and that one stops the run.
  f.disk.PutLink("/home/u/letter.txt", "/shared/next.txt");
  f.disk.SetOwner("/home/u/letter.txt", kUser, 0777);
  f.disk.PutLink("/shared/next.txt", "/home/u/notes.txt");
  f.disk.SetOwner("/shared/next.txt", kOther, 0777);
  EXPECT_EQ(f.Run("", "/home/u/letter.txt"), 1);
  EXPECT_EQ(f.disk.Text("/home/u/notes.txt"), "the stsr dog\n");
  ASSERT_EQ(f.notes.size(), 1u);
  EXPECT_NE(f.notes[0].find("Not followed: /shared/next.txt, a link of user 2000"),
            std::string::npos)
      << f.notes[0];
}

TEST(FileFaults, AFifoInPlaceOfADictionaryFileIsRefused) {
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"dict.I", "Can not open the dictionary index file."},
      {"dict.A", "Can not open the application dictionary file."},
      {"dict.s", "Can not open the small word dictionary file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDisk f;
    f.disk.Put("doc.txt", "the zorp\n");
    f.disk.PutFifo(c.name);
    EXPECT_EQ(f.Run("{Enter}"), 1);
    EXPECT_TRUE(f.Shows(c.message)) << f.screen;
    EXPECT_EQ(f.disk.Text("doc.txt"), "the zorp\n");
  }
}

TEST(FileFaults, AnUnchangedListKeepsItsBytesRunAfterRun) {
  FakeDisk f;
  // CAT has its comma but no line end. The first run adds it, and the later runs have to leave the
  // list alone instead of adding one each time.
  f.disk.Put("dict.u", "DOG,\r\nCAT,");
  for (int run = 0; run < 3; ++run) {
    f.disk.Put("doc.txt", "the dog\n");
    EXPECT_EQ(f.Run(""), 0);
    EXPECT_EQ(f.disk.Text("dict.u"), "DOG,\r\nCAT,\r\n") << "run " << run;
  }
}

TEST(FileFaults, TwoRunsInOneFolderKeepEachOthersWords) {
  FakeDisk f;
  pc::MemoryFiles& disk = f.disk;
  disk.Put("dict.u", "OLD,\r\n");
  DictionaryEngine first, second;
  for (DictionaryEngine* e : {&first, &second}) {
    e->FileService = &disk;
    // Both engines load the list before either saves, so neither knows the other's words from
    // memory.
    ASSERT_TRUE(LoadDictionaryFiles(*e, "dict", "dict.u", 1 << 20)) << e->ErrorText;
  }
  AddToUserDictionary(first, "alpha");
  AddToUserDictionary(first, "both");
  AddToUserDictionary(second, "beta");
  AddToUserDictionary(second, "both");
  // second saves first and writes BETA,BOTH. When first saves, its own loaded copy is out of date:
  // it has to keep the line now in the file, and of its two words only ALPHA is added, because
  // BOTH is already there.
  ASSERT_TRUE(WriteUserDictionary(second)) << second.ErrorText;
  ASSERT_TRUE(WriteUserDictionary(first)) << first.ErrorText;
  EXPECT_EQ(disk.Text("dict.u"), "OLD,\r\nBETA,BOTH,\r\nALPHA,\r\n");

  // A save that cannot get the lock in time writes nothing.
  DictionaryEngine third;
  third.FileService = &disk;
  ASSERT_TRUE(LoadDictionaryFiles(third, "dict", "dict.u", 1 << 20));
  AddToUserDictionary(third, "gamma");
  disk.HoldLock("dict.u");
  EXPECT_FALSE(WriteUserDictionary(third));
  EXPECT_EQ(third.ErrorText, "Can not open the user dictionary.");
  EXPECT_EQ(disk.Text("dict.u"), "OLD,\r\nBETA,BOTH,\r\nALPHA,\r\n");
}

TEST(FileFaults, ACrashAtAnyStepLeavesTheDocumentUnderItsName) {
  const std::string doc = "teh zorp\n";
  // Each pass starts on a fresh disk and lets the crash come one step later. The first pass that
  // gets through without a crash must show the complete result and ends the loop.
  for (int steps = 0;; ++steps) {
    SCOPED_TRACE(steps);
    FakeDisk f;
    f.disk.Put("doc.txt", doc);
    f.disk.Put("dict.u", "OLD,\r\n");
    f.disk.CrashAfter(steps);
    // t opens the entry for a replacement, Ctrl+Home clears it, and "the" is typed in place of
    // "teh"; a then adds zorp. The last three Enters are spare keys for windows a crash may bring
    // up.
    const int code = f.Run("t{Ctrl+Home}the{Enter}a{Enter}{Enter}{Enter}");
    ASSERT_TRUE(f.disk.Has("doc.txt"));
    const std::string now = f.disk.Text("doc.txt");
    // The old or the new text in full, and nothing between. The list below is judged on its own,
    // since a crash can fall between the two saves.
    EXPECT_TRUE(now == doc || now == "the zorp\n") << now;
    const std::string user = f.disk.Text("dict.u");
    EXPECT_TRUE(user == "OLD,\r\n" || user == "OLD,\r\nZORP,\r\n") << user;
    if (!f.disk.Crashed()) {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(now, "the zorp\n");
      EXPECT_EQ(user, "OLD,\r\nZORP,\r\n");
      break;
    }
    ASSERT_LT(steps, 60);
  }
}

// --- the real disk ---

TEST(FileFaultsOnDisk, ASecondRunOnTheSameDocumentRefusesAtOnce) {
  ScratchFolder folder;
  testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf(kWords));
  folder.Write("doc.txt", "the zorp\n");
  pc::HeadlessConsole console;
  console.SetFiles(&folder.files());
  {
    // The first run, in its dialog, holds the document's lock.
    suite_test::OtherRun first(folder.Full("doc.txt"));
    // Without the lock held by the other process the run below would open its dialog and prove
    // nothing.
    ASSERT_TRUE(first.Holding());
    console.Type("a");
    EXPECT_EQ(Korrekt3Main(console, folder.Settings(), {"doc.txt"}), 1);
  }
  EXPECT_NE(console.screen().DumpText().find("The input file is being checked in another run"),
            std::string::npos);
  // The a is still queued: the run refused before it read a key.
  EXPECT_EQ(console.PendingEvents(), 1u) << "no dialog";
  EXPECT_EQ(folder.Read("doc.txt"), "the zorp\n");
  EXPECT_FALSE(folder.Exists("doc.T$P"));
  EXPECT_FALSE(folder.Exists("doc.BAK"));
  EXPECT_FALSE(folder.Exists("dict.u"));
}

TEST(FileFaultsOnDisk, AFifoNamedDictUDoesNotHangTheStart) {
  ScratchFolder folder;
  testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf(kWords));
  folder.Write("doc.txt", "the dog\n");
  ASSERT_EQ(mkfifo(folder.Full("dict.u").c_str(), 0644), 0);
  // The run goes into a child process because opening a FIFO can block for good, and the test
  // itself would hang with it.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(10);  // a hang ends the child by a signal
    pc::HeadlessConsole console;
    console.SetFiles(&folder.files());
    Korrekt3Main(console, folder.Settings(), {"doc.txt"});
    // _exit skips the destructors and exit handlers, which belong to the parent; the folder is
    // still needed there.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "hung on the FIFO";
  struct stat st {};
  ASSERT_EQ(lstat(folder.Full("dict.u").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO stays";
  EXPECT_EQ(folder.Read("doc.txt"), "the dog\n");
}

TEST(FileFaultsOnDisk, ALinkedDictUStaysALink) {
  ScratchFolder folder;
  testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf(kWords));
  folder.Write("doc.txt", "the zorp\n");
  folder.Write("shared/dict.u", "DOG,\r\n", 0640);
  ASSERT_EQ(symlink("shared/dict.u", folder.Full("dict.u").c_str()), 0);
  pc::HeadlessConsole console;
  console.SetFiles(&folder.files());
  console.Type("a");
  EXPECT_EQ(Korrekt3Main(console, folder.Settings(), {"doc.txt"}), 0);
  struct stat st {};
  ASSERT_EQ(lstat(folder.Full("dict.u").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(folder.Read("shared/dict.u"), "DOG,\r\nZORP,\r\n");
  // stat follows the link where lstat above did not, so this reads the mode of the list itself:
  // the replaced file has to keep 0640.
  ASSERT_EQ(stat(folder.Full("shared/dict.u").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_FALSE(folder.Exists("shared/dict.u.tmp"));
}

}  // namespace
}  // namespace korrekt3
