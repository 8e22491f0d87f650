// The user dictionary that grows for years: no drop at the old DOS limit,
// 100,000 words, lenient reading and the laid-down writing, its place, and
// the rule for links in shared folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "korrekt3/dictionary/engine.h"
#include "korrekt3/dictionary/lookup.h"
#include "korrekt3/run/korrekt3.h"
#include "pc/files_fake.h"
#include "pc/headless/headless.h"
#include "tests/korrekt3/fixtures.h"

namespace korrekt3 {
namespace {

using testing::ScratchFolder;

// The shift is worked out as int and only then widened. 67,108,864 fits, but from 2048 << 20 on it
// would overflow first.
constexpr int64_t kPlenty = 64 << 20;

// The i-th of many different words of letters only, at least five long.
std::string ManyWord(int i) {
  // Writes i in base 26, lowest digit first, after a q, and fills up with a: 0 gives qaaaa, 27
  // gives qbbaa, 777 gives qxdba. Below 26^4 = 456,976 the word has exactly five letters, and
  // different numbers always give different words.
  std::string w = "q";
  for (int v = i; w.size() < 5 || v > 0; v /= 26) w.push_back(static_cast<char>('a' + v % 26));
  return w;
}

// Changes only a to z, whatever the locale, and passes other bytes through, so the apostrophe and
// bytes above 127 stay as they are.
std::string Upper(std::string w) {
  for (char& c : w) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return w;
}

// A run of korrekt3 over letter.txt in the folder, keys typed ahead.
int RunCheck(ScratchFolder& folder, const std::string& keys, pc::Settings settings,
             std::vector<std::string>* notes = nullptr) {
  // The console lives for one run only, so what one run leaves for the next is in the folder
  // alone. The two counts at the end pin the number of questions: each must find a key waiting and
  // no key may be left, so empty keys mean that the run must not ask at all.
  pc::HeadlessConsole console;
  console.SetFiles(&folder.files());
  EXPECT_TRUE(console.Type(keys));
  // The settings came in by value, so the caller's copy keeps its own working folder and can be
  // used for another run.
  settings.working_folder = folder.Path();
  std::vector<std::string> lines;
  const int code = Korrekt3Main(console, settings, {"letter.txt"}, lines);
  EXPECT_EQ(console.ExhaustedReads(), 0) << "asked once too often";
  EXPECT_EQ(console.PendingEvents(), 0u) << "asked too seldom";
  if (notes) *notes = lines;
  return code;
}

// An engine with a two-word dictionary and the given user list, loaded from real files. The engine
// holds a plain pointer to the folder's file service, so the folder is declared first and
// destroyed last.
struct Loaded {
  ScratchFolder folder;
  DictionaryEngine engine;
  explicit Loaded(const std::string& user) {
    // Has to be set before the load, which reaches the bare names dict and dict.u through this
    // service.
    engine.FileService = &folder.files();
    testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf({"star", "stay"}));
    folder.Write("dict.u", user);
    EXPECT_TRUE(LoadDictionaryFiles(engine, "dict", "dict.u", kPlenty)) << engine.ErrorText;
  }
  // The verdict does not tell which list knew the word, so a test of the user list must not use
  // star or stay, which the main dictionary accepts.
  bool Accepted(const std::string& w) {
    SuggestionList list;
    return JudgeWord(engine, list, w) == WordVerdict::Accepted;
  }
};

// The reported fault: a list of 29,942 bytes, two Adds taken by the dialog,
// and nothing written. Both words are in the file now, and known later.
TEST(UserDictionary, ANearlyFullListTakesBothAdds) {
  ScratchFolder folder;
  testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf({"the", "and"}));
  // A single entry of 29,940 letters gives the bulk. It is far too long ever to match a word, yet
  // the save has to bring it through byte for byte.
  const std::string old = std::string(29940, 'A') + ",\r\n";
  ASSERT_EQ(old.size(), 29943u);
  folder.Write("dict.u", old);
  folder.Write("letter.txt", "Whitcombe and Ostrowski\nthe Whitcombe and Ostrowski\n");
  std::vector<std::string> notes;
  // Both names stand twice in the letter but only two keys are typed, so an added word must be
  // known at once for the rest of the same run.
  EXPECT_EQ(RunCheck(folder, "aa", {}, &notes), 0);
  EXPECT_TRUE(notes.empty()) << notes.front();
  // Words added in one run go on one line in capitals, each with its comma, and the line end comes
  // once after the last.
  EXPECT_EQ(folder.Read("dict.u"), old + "WHITCOMBE,OSTROWSKI,\r\n");
  // And the next run finds them without asking.
  EXPECT_EQ(RunCheck(folder, "", {}), 0);
}

// A word the list cannot keep: the dialog says so at the Add, the word is
// accepted for the run, named on standard error at the end, and the run
// ends with 1.
TEST(UserDictionary, AWordThatCannotBeKeptIsSaidSo) {
  ScratchFolder folder;
  testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf({"the"}));
  // 26 letters, one more than an entry may have.
  const std::string longest = "abcdefghijklmnopqrstuvwxyz";
  folder.Write("letter.txt", "the " + longest + " zorp " + longest + "\n");
  pc::HeadlessConsole console;
  console.SetFiles(&folder.files());
  // The first a tries to add the long word, Enter answers the message about it, and the second a
  // adds zorp. The long word's second place has no key, so it must pass without a question.
  ASSERT_TRUE(console.Type("a{Enter}a"));
  // The message is gone from the screen when the run ends, so every screen on the way is kept and
  // searched.
  console.RecordScreens(true);
  std::vector<std::string> notes;
  EXPECT_EQ(Korrekt3Main(console, folder.Settings(), {"letter.txt"}, notes), 1);
  EXPECT_EQ(console.ExhaustedReads(), 0);
  EXPECT_EQ(console.PendingEvents(), 0u);
  std::string screens;
  for (const auto& shot : console.RecordedScreens()) screens += shot.screen.DumpText();
  EXPECT_NE(screens.find("Not stored in the user dictionary: longer than 25 letters"),
            std::string::npos);
  // One note for the word although it stands twice in the letter.
  EXPECT_EQ(notes, std::vector<std::string>{"Not stored in the user dictionary dict.u: " +
                                            Upper(longest) + " (longer than 25 letters)"});
  EXPECT_EQ(folder.Read("dict.u"), "ZORP,\r\n") << "the other word is kept";
}

TEST(UserDictionary, AHundredThousandWordsLoadAndAreFound) {
  std::string text;
  // Each entry takes eight bytes, five letters, a comma and the line end, so the list comes to
  // 800,000 bytes.
  for (int i = 0; i < 100000; ++i) text += Upper(ManyWord(i)) + ",\r\n";
  Loaded d(text);
  EXPECT_EQ(d.engine.user.words.Count(), 100000u);
  for (int i : {0, 1, 777, 54321, 99999}) {
    EXPECT_TRUE(d.Accepted(ManyWord(i))) << ManyWord(i);
    // The list holds neither the ending nor the apostrophe, so the word has to be accepted by its
    // stem.
    EXPECT_TRUE(d.Accepted(Upper(ManyWord(i)) + "'s")) << "as the document has it";
  }
  EXPECT_FALSE(d.Accepted("qzzzzzzz"));
  // The first four letters of qaaaa, the entry for 0: a match must cover the whole entry.
  EXPECT_FALSE(d.Accepted("qaaa")) << "a part of an entry is no entry";
  // One more, and the save keeps every byte before it.
  ASSERT_TRUE(AddToUserDictionary(d.engine, "ostrowski"));
  ASSERT_TRUE(WriteUserDictionary(d.engine)) << d.engine.ErrorText;
  EXPECT_EQ(d.folder.Read("dict.u"), text + "OSTROWSKI,\r\n");
}

TEST(UserDictionary, ReadingIsLenient) {
  // The unknown words are pieces of the text that a looser reader would take for entries: the
  // start or tail of a word, parts of a header line, the flags after a slash. In the byte order
  // mark case the escape \xBF ends only because w is no hex digit; a word beginning with a to f
  // would be drawn into it.
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> known;
    std::vector<std::string> unknown;
  } cases[] = {
      {"one word a line, any case",
       "zorkmid\nFrobnicate\nO'NEILL\n",
       {"zorkmid", "frobnicate", "o'neill"},
       {"zork"}},
      {"blank lines, CR LF, blanks round a word",
       "\r\n  alpha  \r\n\r\n\tbeta\r\ngamma",
       {"alpha", "beta", "gamma"},
       {}},
      {"the laid-down form, line ends between runs",
       "ALPHA,BETA,\r\nGAMMA,\r\n",
       {"alpha", "beta", "gamma"},
       {"lpha"}},
      {"a last entry without its comma", "FOO,DOGS", {"foo", "dogs"}, {"dog"}},
      {"an aspell personal list",
       "personal_ws-1.1 en 2 utf-8\nkorrekt\nWhitcombe\n",
       {"korrekt", "whitcombe"},
       {"en", "utf"}},
      {"a hunspell list: its count, and flags after a slash",
       "2\nfoo/AB\nbarbaz\n",
       {"foo", "barbaz"},
       {"ab"}},
      {"a byte order mark", "\xEF\xBB\xBFword\n", {"word"}, {}},
      {"an entry past 25 letters is never found",
       std::string(26, 'X') + ",SHORT,",
       {"short"},
       {std::string(26, 'x')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded d(c.text);
    for (const std::string& w : c.known) EXPECT_TRUE(d.Accepted(w)) << w;
    for (const std::string& w : c.unknown) EXPECT_FALSE(d.Accepted(w)) << w;
  }
}

TEST(UserDictionary, WritingGivesTheLaidDownForm) {
  // The old bytes always stay in front. If the last line has no end, as after Frobnicate, CR LF is
  // put in before the new words so that they do not run together. A word already known, such as
  // zorkmid, is taken by the Add but not written a second time.
  const struct {
    const char* what;
    std::string before;
    std::vector<std::string> added;
    std::string after;
  } cases[] = {
      {"a list in the form keeps its bytes",
       "OLD,\r\nLIST,\r\n",
       {"new"},
       "OLD,\r\nLIST,\r\nNEW,\r\n"},
      {"LF line ends stay", "OLD,\n", {"new"}, "OLD,\nNEW,\r\n"},
      {"a list by hand keeps its bytes, the new words follow in the form",
       "zorkmid\nFrobnicate",
       {"new", "zorkmid"},
       "zorkmid\nFrobnicate\r\nNEW,\r\n"},
      {"a personal list keeps its header",
       "personal_ws-1.1 en 2\nfoo\n",
       {"bar"},
       "personal_ws-1.1 en 2\nfoo\nBAR,\r\n"},
      {"a file that is no list loses nothing",
       "PATH=/bin:/usr/bin\tx y\n",
       {"new"},
       "PATH=/bin:/usr/bin\tx y\nNEW,\r\n"},
      {"nothing added: a list by hand is left as it is", "zorkmid\n", {}, "zorkmid\n"},
      {"nothing added: the form gets its line end", "DOG,", {}, "DOG,\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded d(c.before);
    for (const std::string& w : c.added) ASSERT_TRUE(AddToUserDictionary(d.engine, w));
    ASSERT_TRUE(WriteUserDictionary(d.engine)) << d.engine.ErrorText;
    EXPECT_EQ(d.folder.Read("dict.u"), c.after);
  }
}

TEST(UserDictionary, ItsPlace) {
  using From = UserDictionaryPlace::From;
  // The first place that applies wins. An empty setting falls through like a missing one, as in
  // the HOME case, and the slash at the end of /home/u/ is not doubled.
  const struct {
    const char* what;
    const char* setting;  // KORREKT3_USER_DICT
    const char* data;     // XDG_DATA_HOME
    const char* home;
    const char* here;  // a dict.u in the current folder, under this name
    std::string name;
    From from;
  } cases[] = {
      {"the setting first", "/lists/mine.u", "/data", "/home/u", "dict.u", "/lists/mine.u",
       From::Setting},
      {"then ./dict.u", nullptr, "/data", "/home/u", "dict.u", "dict.u", From::CurrentFolder},
      {"./dict.u in capitals", nullptr, nullptr, "/home/u", "DICT.U", "DICT.U",
       From::CurrentFolder},
      {"then XDG_DATA_HOME", nullptr, "/data", "/home/u", nullptr, "/data/korrekt3/dict.u",
       From::PerUser},
      {"then HOME", "", nullptr, "/home/u/", nullptr, "/home/u/.local/share/korrekt3/dict.u",
       From::PerUser},
      {"a relative XDG_DATA_HOME counts as unset", nullptr, "data", "/home/u", nullptr,
       "/home/u/.local/share/korrekt3/dict.u", From::PerUser},
      {"nothing set: ./dict.u", nullptr, nullptr, nullptr, nullptr, "dict.u", From::CurrentFolder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The disk holds at most the one file named by `here`, so the other places are chosen by name
    // alone: /lists/mine.u is the answer although no such file exists.
    pc::MemoryFiles disk;
    if (c.here) disk.Put(c.here, "OLD,\r\n");
    pc::Settings settings;
    settings.Set("KORREKT3_USER_DICT", c.setting).Set("XDG_DATA_HOME", c.data).Set("HOME", c.home);
    const UserDictionaryPlace place = FindUserDictionary(settings, disk);
    EXPECT_EQ(place.name, c.name);
    EXPECT_EQ(place.from, c.from);
  }
  pc::MemoryFiles disk;
  // The target is not on this disk, so it is the link itself that makes the current folder count,
  // not the file behind it.
  disk.PutLink("dict.u", "/shared/dict.u");
  EXPECT_EQ(FindUserDictionary(pc::Settings{}.Set("HOME", "/home/u"), disk).from,
            From::CurrentFolder)
      << "a link to a shared list counts";
}

// The per-user list of a whole run: made on the first Add in a folder of
// its own, private to the user; the next run elsewhere finds it.
TEST(UserDictionary, ThePerUserListIsMadePrivate) {
  ScratchFolder folder;
  testing::WriteDictionary(folder.Full("dict"), testing::DictionaryOf({"the"}));
  folder.Write("letter.txt", "the zorp\n");
  pc::Settings settings;
  // This folder does not exist yet, so the run has to make the whole chain down to korrekt3.
  settings.Set("HOME", folder.Full("home").c_str());
  EXPECT_EQ(RunCheck(folder, "a", settings), 0);
  EXPECT_FALSE(folder.Exists("dict.u"));
  EXPECT_EQ(folder.Read("home/.local/share/korrekt3/dict.u"), "ZORP,\r\n");
  // Gives 0 for a name that cannot be looked up, so a missing file fails the comparison instead of
  // passing unseen. The mask keeps the set-id and sticky bits, so a stray one would show too.
  const auto mode = [&](const std::string& name) {
    struct stat st {};
    return ::stat(folder.Full(name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
  };
  EXPECT_EQ(mode("home/.local/share/korrekt3"), 0700u);
  EXPECT_EQ(mode("home/.local/share"), 0700u);
  EXPECT_EQ(mode("home/.local/share/korrekt3/dict.u"), 0600u);
  // A run that adds nothing makes nothing.
  ScratchFolder other;
  testing::WriteDictionary(other.Full("dict"), testing::DictionaryOf({"the"}));
  other.Write("letter.txt", "the zorp\n");
  pc::Settings elsewhere;
  elsewhere.Set("XDG_DATA_HOME", other.Full("data").c_str());
  // The key b answers the one question without adding the word, so there is nothing to save and
  // not even the data folder may appear.
  EXPECT_EQ(RunCheck(other, "b", elsewhere), 0);
  EXPECT_FALSE(other.Exists("data"));
  // The setting names the file instead: zorp is asked about again.
  settings.Set("KORREKT3_USER_DICT", other.Full("named.u").c_str());
  // zorp is in the list under HOME, but only the named file is read now, so both words are asked
  // about and two keys are needed.
  folder.Write("letter.txt", "the zorp blick\n");
  EXPECT_EQ(RunCheck(folder, "aa", settings), 0);
  EXPECT_EQ(other.Read("named.u"), "ZORP,BLICK,\r\n");
  EXPECT_EQ(folder.Read("home/.local/share/korrekt3/dict.u"), "ZORP,\r\n");
}

// The kernel's rule for links in sticky world-writable folders, kept by
// the save and the load for the links they follow themselves.
TEST(UserDictionary, LinksInSharedFoldersFollowTheKernelsRule) {
  constexpr uint32_t kUser = 1000, kOther = 2000, kRoot = 0;
  // A link is refused only when all of this holds: the folder is sticky, everyone may write to it,
  // and the link belongs to neither the user nor the folder's owner. Each case that is followed
  // fails at least one of these, so a check that drops a condition is caught.
  const struct {
    const char* what;
    uint32_t folder_mode;
    uint32_t folder_owner;
    uint32_t link_owner;
    bool followed;
  } cases[] = {
      {"one's own link in /tmp", 01777, kRoot, kUser, true},
      {"another user's link in /tmp", 01777, kRoot, kOther, false},
      {"the folder owner's link in /tmp", 01777, kRoot, kRoot, true},
      {"the folder owner's link in a shared folder of another", 01777, kOther, kOther, true},
      {"another user's link in a private folder", 0755, kOther, kOther, true},
      {"another user's link in a world-writable folder without the sticky bit", 0777, kRoot, kOther,
       true},
      {"another user's link in a sticky folder only its group writes", 01775, kRoot, kOther, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pc::MemoryFiles disk;
    disk.SetUser(kUser);
    disk.PutFolder("/shared");
    disk.SetOwner("/shared", c.folder_owner, c.folder_mode);
    // A file with contents of its own as the target, so that a save through the link shows up as a
    // line added to it.
    disk.Put("/home/u/.profile", "PATH=/bin\n");
    disk.PutLink("/shared/dict.u", "/home/u/.profile");
    disk.SetOwner("/shared/dict.u", c.link_owner, 0777);
    DictionaryEngine engine;
    engine.FileService = &disk;
    // The user number can be fixed in the text because the only refused case has a link owned by
    // user 2000.
    const std::string expected_message =
        "Not followed: /shared/dict.u, a link of user 2000 in a shared folder (the user "
        "dictionary)";
    // Loading the list through it...
    ASSERT_TRUE(LoadUserDictionary(engine, "/nowhere.u"));
    const bool loaded = LoadUserDictionary(engine, "/shared/dict.u");
    EXPECT_EQ(loaded, c.followed);
    EXPECT_EQ(engine.ErrorText, c.followed ? "" : expected_message);
    // ... and saving through it, the link planted after the load.
    disk.Remove("/shared/dict.u");
    // A missing file loads as an empty list. The name is thus taken while nothing is there, and
    // only the save meets the link.
    ASSERT_TRUE(LoadUserDictionary(engine, "/shared/dict.u")) << "no link yet";
    ASSERT_TRUE(AddToUserDictionary(engine, "zqxwvord"));
    disk.PutLink("/shared/dict.u", "/home/u/.profile");
    disk.SetOwner("/shared/dict.u", c.link_owner, 0777);
    EXPECT_EQ(WriteUserDictionary(engine), c.followed);
    // The load saw no file, yet the PATH line must survive, so the save has to work from what the
    // link leads to at that moment and not from what was loaded.
    EXPECT_EQ(disk.Text("/home/u/.profile"),
              c.followed ? "PATH=/bin\nZQXWVORD,\r\n" : "PATH=/bin\n");
    EXPECT_EQ(engine.ErrorText, c.followed ? "" : expected_message);
    // The save writes to the file behind the link and does not put a new file in the link's place.
    EXPECT_EQ(disk.KindOf("/shared/dict.u"), pc::FileInfo::Kind::Link) << "the link stays";
    // A refused save leaves the added word without a home, and it has to be reported; after a good
    // save there is nothing to say.
    const std::vector<std::string> notes = UnstoredNotes(engine);
    EXPECT_EQ(notes.size(), c.followed ? 0u : 1u);
  }
  // A link on the way to a link is judged as well.
  pc::MemoryFiles disk;
  disk.SetUser(kUser);
  disk.PutFolder("/shared");
  disk.SetOwner("/shared", kRoot, 01777);
  // The first link passes, being the user's own in a folder that is not shared. The refusal can
  // only come from the second, which user 2000 owns in root's sticky folder, so judging the first
  // step alone would let the load through.
  disk.PutLink("/home/u/dict.u", "/shared/next.u");
  disk.SetOwner("/home/u/dict.u", kUser, 0777);
  disk.PutLink("/shared/next.u", "/home/u/.profile");
  disk.SetOwner("/shared/next.u", kOther, 0777);
  DictionaryEngine engine;
  engine.FileService = &disk;
  EXPECT_FALSE(LoadUserDictionary(engine, "/home/u/dict.u"));
  EXPECT_NE(engine.ErrorText.find("/shared/next.u, a link of user 2000"), std::string::npos)
      << engine.ErrorText;
}

}  // namespace
}  // namespace korrekt3
