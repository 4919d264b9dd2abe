// The text store: opening, creating, editing, lookups, saving through the temporary
// file (and its failures), the bounds of the sorted lists, and out-of-memory paths.
#include "base/names.h"
#include "base/suggestion.h"
#include "base/alloc.h"
#include "base/sortedlist.h"
#include "lexova.h"
#include "platform/debugger.h"
#include "tests/child.h"
#include "tests/sandbox.h"
#include "tests/secondtimes.h"
#include "tests/unit/text_fixture.h"
#include "text/textstore.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using text_test::Category;

// Everything the store holds, through its own readers.
std::vector<Category> contents(TThes *thes)
{
    // The lists are unbounded so that a store of thousands of categories can be read whole, and
    // they sort by CompareByName. The result is therefore in name order whatever the order in the
    // file or of the edits, which lets tests compare two calls, or a call and a literal, with one
    // EXPECT_EQ.
    OwnedList names(SortedList_CreateUnbounded(NameRecordSize, CompareByName));
    EXPECT_GE(thes->ReadCatNames(names.get()), 0);
    std::vector<Category> all;
    for (const std::string &name : NamesIn(names.get())) {
        // A new list is made for each category because the readers merge into the list they are
        // given; one shared list would carry the words of earlier categories into later ones.
        OwnedList words(SortedList_CreateUnbounded(NameRecordSize, CompareByName));
        EXPECT_GE(thes->ReadCatWords(name.c_str(), words.get()), 0);
        // GetAntonym's result is not checked here: it answers 0 for a category without an antonym.
        // The buffer starts as an empty string so that such a category is listed with "".
        char antonym[32] = "";
        thes->GetAntonym(name.c_str(), antonym, sizeof antonym);
        all.push_back({name, antonym, NamesIn(words.get())});
    }
    return all;
}

std::string fixture(const std::string &name)
{
    // Fixtures are read from the source tree and only as text. Tests write that text into their
    // sandbox and open the copy, so a save under test replaces the copy and not the fixture.
    return Sandbox::read(SourceDir() + "/tests/fixtures/text/" + name);
}

std::vector<std::string> folderEntries(const std::string &folder)
{
    std::vector<std::string> entries;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        entries.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no set order, so they are sorted to compare with a
    // literal list. The sort is by bytes, which puts capitals first: "AALEXOVA.TMP" comes before
    // "my.txt".
    std::sort(entries.begin(), entries.end());
    return entries;
}

// What both mixed.txt and mixedWhole must read as. Names and words are ordered by bytes, so
// "Zebra" precedes "apple"; the repeated "apple" is held once; the two blanks before "sad.adj"
// belong to the antonym while those after it are dropped; and zero.n stays although it has no
// words.
const std::vector<Category> mixedContents = {
    {"apple.n", "", {"Zebra", "apple"}},
    {"happy.adj", "  sad.adj", {"glad", "joyful"}},
    {"house.n", "", {"building", "home", "hut"}},
    {"zero.n", "", {}},
};

// The exact bytes a save of mixedWhole gives: line ends become a bare \n, categories come in name
// order, each word is followed by ", ", and an empty line closes each category. The comment found
// among the words of house.n moves above its category line, while the first comment stays at the
// top although apple.n now comes first. A category without words still gets its empty word line.
const std::string mixedSaved = "# a comment\n"
                               ":apple.n\nZebra, apple, \n\n"
                               ":happy.adj /  sad.adj\nglad, joyful, \n\n"
                               "# a comment inside a category\n"
                               ":house.n\nbuilding, home, hut, \n\n"
                               ":zero.n\n\n\n";

// mixed.txt without what its reading leaves out (the stray words before the first
// category, the second house.n, the text after the Ctrl-Z): a store of it may be
// edited and saved.
const std::string mixedWhole = "# a comment\r\n:house.n\r\nhome, building\r\n# a comment inside a category\r\n"
                               "hut,\r\n:happy.adj /  sad.adj  \r\nglad , joyful\r\n:zero.n\r\n:apple.n\r\n"
                               "Zebra, apple, apple\r\n";

// Holds one store and the folder its file lives in. A test fills thes through open, TThes_Open or
// TThes_Create, and the destructor closes it. A test that closes the store itself must set thes
// back to nullptr or to a new store, or it would be closed twice.
struct StoreTest : ::testing::Test {
    Sandbox sandbox;
    TThes *thes = nullptr;
    ~StoreTest() override
    {
        // Injection is switched off first, since a failed ASSERT can leave a test while it is
        // still armed, and it would then hit the closing or a later test. The destructor's body
        // runs before the members are destroyed, so the store is closed while the sandbox still
        // exists.
        Lexova_FailAllocationAfter(0);
        TThes_Close(thes);
    }
    // Opens a copy of a fixture (or of the given text) as the store under test.
    std::string open(const std::string &name, const std::string &text)
    {
        // The result is checked with EXPECT because ASSERT needs a function returning void; thes
        // can therefore be null after a failed open. An earlier store in thes is not closed here,
        // so a caller that opens twice closes the first one itself.
        std::string path = sandbox.write(name, text);
        EXPECT_EQ(TThes_Open(path.c_str(), &thes), 0);
        return path;
    }
};

TEST_F(StoreTest, OpensAFileWithTheFirstOccurrenceOfANameWinning)
{
    std::string path = open("mixed.txt", fixture("mixed.txt"));
    ASSERT_NE(thes, nullptr);
    EXPECT_STREQ(thes->fileName, path.c_str());
    EXPECT_EQ(contents(thes), mixedContents);
}

// What the reading leaves out, a save would lose: such a thesaurus opens for
// lookups but refuses every edit and every save, naming the first thing left out,
// and its file keeps every byte. Comments and blank lines are no loss.
TEST_F(StoreTest, AThesaurusNotReadWholeOpensReadOnly)
{
    // Forty characters: 26 letters, 10 digits and 4 capitals. That is past the 31 bytes a name can
    // keep, so reading it as a category name or an antonym has to lose text.
    const std::string name40 = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    struct Case {
        const char *what;
        std::string text;
        const char *reason; // nullptr: editable
    } cases[] = {
        {"comments and blank lines", "# note\n\n   \n:a.n\nfoo\n# more\n\n", nullptr},
        {"a Ctrl-Z as the last byte", ":a.n\nfoo\n\x1a", nullptr},
        {"a second category of a name", ":a.n\nfoo\n:b.n\nbar\n:a.n\nbaz\n",
         "a second category named a.n in line 5"},
        {"a name cut to 31 bytes", ":a.n\nfoo\n:" + name40 + "\nbar\n", "a category name cut to 31 bytes in line 3"},
        {"an antonym cut to 31 bytes", ":a.n /" + name40 + "\nfoo\n", "an antonym cut to 31 bytes in line 1"},
        {"text after a Ctrl-Z", ":a.n\nfoo\n\x1a:b.n\nbar\n", "text after a Ctrl-Z in line 3"},
        {"a NUL byte", ":a.n\nfoo, bar", "a NUL byte in line 2"},
        {"words before the first category", "stray, words\n:a.n\nfoo\n", "words before the first category in line 1"},
    };
    cases[6].text.insert(cases[6].text.find(", bar"), 1, '\0');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = sandbox.write("case.txt", c.text);
        DebuggerCapture capture;
        TThes *store = nullptr;
        ASSERT_EQ(TThes_Open(path.c_str(), &store), 0);
        SortedList *found = SortedList_Create(NameRecordSize, CompareByName);
        EXPECT_EQ(store->GetCategories("foo", found), 1); // lookups work either way
        SortedList_Free(found);
        if (!c.reason) {
            EXPECT_EQ(store->ReadOnlyReason(), nullptr);
            EXPECT_EQ(store->AddWord("a.n", "new"), 0);
            TThes_Close(store);
            continue;
        }
        ASSERT_NE(store->ReadOnlyReason(), nullptr);
        // The reason names the first loss with its line, counted from 1 over all lines of the
        // file. In ":a.n\nfoo\n:b.n\nbar\n:a.n\nbaz\n" the second a.n is the fifth line.
        EXPECT_STREQ(store->ReadOnlyReason(), c.reason);
        EXPECT_TRUE(capture.hasLine("TThes_Open: " + path + " is read only: " + c.reason)) << capture.text();
        EXPECT_EQ(store->AddWord("a.n", "new"), LEXOVA_READ_ONLY_THES_ERR);
        EXPECT_TRUE(capture.hasLine(std::string("TThes_AddWord: read only: ") + c.reason)) << capture.text();
        EXPECT_EQ(store->DelWord("a.n", "foo"), LEXOVA_READ_ONLY_THES_ERR);
        EXPECT_EQ(store->SetAntonym("a.n", "b.n"), LEXOVA_READ_ONLY_THES_ERR);
        EXPECT_EQ(store->Save(), LEXOVA_READ_ONLY_THES_ERR);
        TThes_Close(store);
        // Read after the close, so this also shows that neither the refused edits and save nor the
        // closing wrote anything to the file.
        EXPECT_EQ(Sandbox::read(path), c.text);
    }
}

TEST_F(StoreTest, SavesInNameOrderThroughTheTemporaryFileLeavingOnlyTheThesaurus)
{
    // This opens mixedWhole and not the fixture mixed.txt, because the fixture loses text when
    // read and its store would refuse to save. The null reason on the next line confirms that
    // precondition.
    std::string path = open("mixed.txt", mixedWhole);
    EXPECT_EQ(thes->ReadOnlyReason(), nullptr);
    EXPECT_EQ(thes->Save(), 0);
    EXPECT_EQ(Sandbox::read(path), mixedSaved);
    EXPECT_EQ(folderEntries(sandbox.folder()), std::vector<std::string>{"mixed.txt"});

    // Opening the saved file again shows that the normalised form carries the same contents as the
    // text it came from, and not merely the expected bytes.
    TThes *again = nullptr;
    ASSERT_EQ(TThes_Open(path.c_str(), &again), 0);
    EXPECT_EQ(contents(again), mixedContents);
    TThes_Close(again);
}

TEST_F(StoreTest, TheWritersExampleSavesBackUnchanged)
{
    // The sample is already in the form the writer produces (name order, a ", " after each word,
    // an empty line after each category), so a save without edits must give the same bytes.
    std::string path = open("sample.txt", fixture("sample.txt"));
    EXPECT_EQ(thes->Save(), 0);
    EXPECT_EQ(Sandbox::read(path), fixture("sample.txt"));
}

TEST_F(StoreTest, AnEmptyFileGivesAnEmptyThesaurusAndSavesEmpty)
{
    std::string path = open("empty.txt", "");
    EXPECT_TRUE(contents(thes).empty());
    // Adding "foo" to the new category a.n also files "a", the word of its name. Both have to be
    // deleted before the category disappears, and only then is the saved text empty; after the
    // first deletion alone a.n would still be written.
    ASSERT_EQ(thes->AddWord("a.n", "foo"), 0);
    ASSERT_EQ(thes->DelWord("a.n", "foo"), 0);
    ASSERT_EQ(thes->DelWord("a.n", "a"), 0); // the word of its name, filed with the first
    EXPECT_EQ(thes->Save(), 0);
    EXPECT_EQ(Sandbox::read(path), "");
    EXPECT_TRUE(Sandbox::exists(path));
}

TEST_F(StoreTest, FailedOpensHandOutNothing)
{
    // In the last row the first category is valid and the bad word, the empty one between the two
    // commas of "foo,,bar", comes in the second. A failure late in the file must still give no
    // store at all. The empty name or word leaves the logged line ending in ": ".
    struct Case {
        const char *what;
        std::string text;
        int expected;
        std::string logged;
    } cases[] = {
        {"bad category name", fixture("badname.txt"), LEXOVA_BAD_CAT_NAME_ERR, "TThes_Open: invalid category name: 1up.n"},
        {"empty category name", ":\nfoo\n", LEXOVA_BAD_CAT_NAME_ERR, "TThes_Open: invalid category name: "},
        {"bad word", ":a.n\nfoo\n:b.n\nfoo,,bar\n", LEXOVA_BAD_WORD_ERR, "ThesFile_ReadCat: invalid word: "},
    };
    for (const Case &c : cases) {
        DebuggerCapture capture;
        std::string path = sandbox.write("bad.txt", c.text);
        // The pointer starts as a non-null address that is no store, so the check for nullptr
        // below can only pass if TThes_Open itself resets it on failure. It is never dereferenced.
        TThes *opened = reinterpret_cast<TThes *>(&capture); // must be reset
        EXPECT_EQ(TThes_Open(path.c_str(), &opened), c.expected) << c.what;
        EXPECT_EQ(opened, nullptr) << c.what;
        EXPECT_TRUE(capture.hasLine(c.logged)) << c.what << ": " << capture.text();
    }

    DebuggerCapture capture;
    std::string missing = sandbox.path("missing.txt");
    TThes *opened = nullptr;
    EXPECT_EQ(TThes_Open(missing.c_str(), &opened), LEXOVA_FILE_OPEN_ERR);
    EXPECT_EQ(opened, nullptr);
    EXPECT_TRUE(capture.hasLine("TThes_Open: can't open " + missing + "; errno=2")) << capture.text();

    // Only a regular file is read: a folder, a device or a FIFO is refused at once
    // (a FIFO would block the open, /dev/zero would be read for ever).
    std::string fifo = sandbox.path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct {
        std::string path;
        int error;
    } irregular[] = {{sandbox.folder(), EISDIR}, {fifo, EINVAL}, {"/dev/zero", EINVAL}};
    for (const auto &file : irregular) {
        EXPECT_EQ(TThes_Open(file.path.c_str(), &opened), LEXOVA_FILE_OPEN_ERR) << file.path;
        EXPECT_EQ(opened, nullptr);
        EXPECT_TRUE(capture.hasLine("TThes_Open: can't open " + file.path + "; errno=" + std::to_string(file.error)))
            << capture.text();
    }
}

TEST_F(StoreTest, CreateMakesAnEmptyFileAtOnceAndNeverOverwrites)
{
    std::string path = sandbox.path("new.txt");
    // The file is made by TThes_Create and not by the first save, which is why it exists, with no
    // bytes, before anything is edited.
    ASSERT_EQ(TThes_Create(path.c_str(), &thes), 0);
    EXPECT_TRUE(Sandbox::exists(path));
    EXPECT_EQ(Sandbox::read(path), "");
    EXPECT_TRUE(contents(thes).empty());
    EXPECT_STREQ(thes->fileName, path.c_str());

    std::string existing = sandbox.write("old.txt", ":a.n\nfoo\n");
    DebuggerCapture capture;
    TThes *created = nullptr;
    EXPECT_EQ(TThes_Create(existing.c_str(), &created), LEXOVA_THES_EXISTS_ERR);
    EXPECT_EQ(created, nullptr);
    EXPECT_TRUE(capture.hasLine("TThes_Create: " + existing + " exists"));
    EXPECT_EQ(Sandbox::read(existing), ":a.n\nfoo\n");

    // A dangling symbolic link is something there too; nothing is made through it.
    std::string link = sandbox.path("link.txt");
    // The target does not exist, so a check that follows the link would find nothing there.
    // Creation must still answer that the name is taken, and must not make target.txt through the
    // link.
    ASSERT_EQ(symlink(sandbox.path("target.txt").c_str(), link.c_str()), 0);
    EXPECT_EQ(TThes_Create(link.c_str(), &created), LEXOVA_THES_EXISTS_ERR);
    EXPECT_FALSE(Sandbox::exists(sandbox.path("target.txt")));

    std::string unreachable = sandbox.path("no/such/folder.txt");
    capture.clear();
    EXPECT_EQ(TThes_Create(unreachable.c_str(), &created), LEXOVA_FILE_CREATION_ERR);
    EXPECT_EQ(created, nullptr);
    EXPECT_TRUE(capture.hasLine("TThes_Create: can't open " + unreachable + "; errno=2")) << capture.text();

    // Both null and "" give a store that is tied to no file. Its fileName is then an empty string
    // and not null, so it can be read as a string either way.
    for (const char *none : {static_cast<const char *>(nullptr), ""}) {
        ASSERT_EQ(TThes_Create(none, &created), 0);
        EXPECT_STREQ(created->fileName, "");
        TThes_Close(created);
    }
}

TEST_F(StoreTest, EditsAddDeleteAndSetAntonyms)
{
    ASSERT_EQ(TThes_Create(nullptr, &thes), 0);
    EXPECT_EQ(thes->AddWord("happy.adj", "glad"), 0);
    EXPECT_EQ(thes->AddWord("happy.adj", "glad"), 0);
    EXPECT_EQ(thes->AddWord("happy.adj", "cheerful"), 0);
    EXPECT_EQ(thes->AddWord("sad.adj", "glum"), 0);
    // Adding "glad" twice returns 0 both times but files it once. "happy" and "sad" were never
    // added by hand: they come from the names of the new categories.
    EXPECT_EQ(contents(thes),
              (std::vector<Category>{{"happy.adj", "", {"cheerful", "glad", "happy"}}, {"sad.adj", "", {"glum", "sad"}}}));

    EXPECT_EQ(thes->SetAntonym("happy.adj", "sad.adj"), 0);
    char buf[32];
    EXPECT_EQ(thes->GetAntonym("happy.adj", buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "sad.adj");
    // The size counts the closing NUL: with 5 bytes "sad.adj" is handed over as the four
    // characters "sad." and the call still returns 1, so a cut antonym is not reported by the
    // return value.
    EXPECT_EQ(thes->GetAntonym("happy.adj", buf, 5), 1);
    EXPECT_STREQ(buf, "sad.");
    EXPECT_EQ(thes->GetAntonym("sad.adj", buf, sizeof buf), 0);
    EXPECT_EQ(thes->GetAntonym("gone.n", buf, sizeof buf), 0);
    // An empty antonym clears the one that was set. It does not go through the check that refuses
    // unknown category names.
    EXPECT_EQ(thes->SetAntonym("happy.adj", ""), 0);
    EXPECT_EQ(thes->GetAntonym("happy.adj", buf, sizeof buf), 0);

    DebuggerCapture capture;
    // The category is looked up before the word is considered: the word is empty here, yet the
    // error is the unknown category. The next deletion shows that words are matched by case, as
    // "Glad" does not find "glad".
    EXPECT_EQ(thes->DelWord("gone.n", ""), LEXOVA_UNKNOWN_CAT_ERR);
    EXPECT_TRUE(capture.hasLine("TThes_DelWord: unknown category: gone.n"));
    EXPECT_EQ(thes->DelWord("happy.adj", "Glad"), LEXOVA_UNKNOWN_WORD_ERR);
    EXPECT_TRUE(capture.hasLine("TThes_DelWord: unknown word: Glad"));
    EXPECT_EQ(thes->DelWord("happy.adj", "glad"), 0);
    EXPECT_EQ(thes->DelWord("sad.adj", "glum"), 0);
    EXPECT_EQ(thes->DelWord("sad.adj", "sad"), 0); // its last word: the category goes
    EXPECT_EQ(thes->SetAntonym("sad.adj", "happy.adj"), LEXOVA_UNKNOWN_CAT_ERR);
    EXPECT_TRUE(capture.hasLine("TThes_SetAntonym: unknown category: sad.adj"));
    EXPECT_EQ(contents(thes), (std::vector<Category>{{"happy.adj", "", {"cheerful", "happy"}}}));
}

// A category that an add makes is found by the word of its name: that word (the
// text before the first ".") is filed in it with the first word, when a thesaurus
// can hold it; a category read from a file keeps the words it was given.
TEST_F(StoreTest, ANewCategoryHoldsTheWordOfItsName)
{
    open("mine.txt", ":house.n\nhome\n");
    // The rows run on one store. "glad.adj" with "glad" shows that the word of the name and the
    // added word are held once when they are equal. "frob" has no ".", so the whole name is the
    // word. The return of ReadCatWords must equal the number of words listed.
    struct Case {
        const char *catName, *word;
        std::vector<std::string> words;
    } cases[] = {
        {"frobnicate.v", "tweak", {"frobnicate", "tweak"}},
        {"glad.adj", "glad", {"glad"}},
        {"ice cream.n", "sundae", {"ice cream", "sundae"}},
        {"frob", "twiddle", {"frob", "twiddle"}},
        {"salt,pepper.n", "seasoning", {"seasoning"}},  // a comma: no word of a text thesaurus
        {"odd .adj", "strange", {"strange"}},          // a blank at its end: no word either
        {"house.n", "hut", {"home", "hut"}},           // not new: house is not added
    };
    for (const Case &c : cases) {
        ASSERT_EQ(thes->AddWord(c.catName, c.word), 0) << c.catName;
        OwnedList words(SortedList_CreateUnbounded(NameRecordSize, CompareByName));
        EXPECT_EQ(thes->ReadCatWords(c.catName, words.get()), int32_t(c.words.size())) << c.catName;
        EXPECT_EQ(NamesIn(words.get()), c.words) << c.catName;
    }
    OwnedList found(SortedList_CreateUnbounded(NameRecordSize, CompareByName));
    EXPECT_EQ(thes->GetCategories("frobnicate", found.get()), 1);
    EXPECT_EQ(NamesIn(found.get()), std::vector<std::string>{"frobnicate.v"});
}

TEST_F(StoreTest, NamesAreCutTo31ForAddAndDeleteButMatchedWholeForAntonyms)
{
    ASSERT_EQ(TThes_Create(nullptr, &thes), 0);
    std::string longName = "abcdefghijklmnopqrstuvwxyz01234.n"; // 33 characters
    // The first 31 characters are the 26 letters and "01234", so the cut takes off exactly ".n".
    // Both adds must reach the same category under this cut name, which without a "." is also the
    // word filed in it.
    std::string cut = longName.substr(0, 31);
    EXPECT_EQ(thes->AddWord(longName.c_str(), "foo"), 0);
    EXPECT_EQ(thes->AddWord(longName.c_str(), "bar"), 0);
    EXPECT_EQ(contents(thes), (std::vector<Category>{{cut, "", {cut, "bar", "foo"}}})); // the cut name has no "."
    DebuggerCapture capture;
    // The category name given to SetAntonym is compared at its full 33 characters, and the store
    // only has the one cut to 31, so it is unknown. AddWord and DelWord cut the same name first
    // and find it.
    EXPECT_EQ(thes->SetAntonym(longName.c_str(), "x.n"), LEXOVA_UNKNOWN_CAT_ERR);
    EXPECT_TRUE(capture.hasLine("TThes_SetAntonym: unknown category: " + longName));
    // The antonym is cut to 31 before it is looked for among the categories.
    EXPECT_EQ(thes->AddWord("opposite0123456789abcdefghijklm.n", "baz"), 0);
    // "opposite0123456789abcdefghijklm" has 8 + 10 + 13 = 31 characters. The added name lost its
    // ".n" to the cut, and the antonym here loses "nopq", so both end up as the same 31 characters
    // and the antonym is known.
    EXPECT_EQ(thes->SetAntonym(cut.c_str(), "opposite0123456789abcdefghijklmnopq"), 0);
    char buf[64];
    EXPECT_EQ(thes->GetAntonym(cut.c_str(), buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "opposite0123456789abcdefghijklm");
    EXPECT_EQ(thes->DelWord(longName.c_str(), "foo"), 0);
    EXPECT_EQ(thes->DelWord((cut + "zzz").c_str(), "bar"), 0);
    // Deletes "foo", "bar" and finally the word of the name. The last one empties the category,
    // which is removed, so only the "opposite" category is left in the check below.
    EXPECT_EQ(thes->DelWord((cut + "zzz").c_str(), cut.c_str()), 0);
    EXPECT_EQ(contents(thes), (std::vector<Category>{{"opposite0123456789abcdefghijklm", "",
                                                      {"baz", "opposite0123456789abcdefghijklm"}}}));
}

TEST_F(StoreTest, TextAFileCannotHoldIsRefusedAndChangesNothing)
{
    open("sample.txt", fixture("sample.txt"));
    std::vector<Category> before = contents(thes);
    // Each row is one kind of text that the file format would read back differently or refuse:
    // separators, a tab, a newline, a blank at the end, a leading digit, nothing at all. The long
    // word has 32 characters, one above the limit; a word is refused at that length, whereas a
    // long category name is cut.
    struct Case {
        const char *catName, *word;
        int expected;
        std::string logged;
    } adds[] = {
        {"house.n", "salt, pepper", LEXOVA_BAD_WORD_ERR, "TThes_AddWord: invalid word: salt, pepper"},
        {"house.n", "tab\there", LEXOVA_BAD_WORD_ERR, "TThes_AddWord: invalid word: tab\there"},
        {"house.n", "ice cream ", LEXOVA_BAD_WORD_ERR, "TThes_AddWord: invalid word: ice cream "},
        {"house.n", "", LEXOVA_BAD_WORD_ERR, "TThes_AddWord: invalid word: "},
        {"house.n", "1st", LEXOVA_BAD_WORD_ERR, "TThes_AddWord: invalid word: 1st"},
        {"house.n", "abcdefghijklmnopqrstuvwxyz012345", LEXOVA_BAD_WORD_ERR,
         "TThes_AddWord: invalid word: abcdefghijklmnopqrstuvwxyz012345"},
        {"either/or.n", "x", LEXOVA_BAD_CAT_NAME_ERR, "TThes_AddWord: invalid category name: either/or.n"},
        {"glad.adj ", "x", LEXOVA_BAD_CAT_NAME_ERR, "TThes_AddWord: invalid category name: glad.adj "},
        {"line\nbreak.n", "x", LEXOVA_BAD_CAT_NAME_ERR, "TThes_AddWord: invalid category name: line\nbreak.n"},
        {"1up.n", "x", LEXOVA_BAD_CAT_NAME_ERR, "TThes_AddWord: invalid category name: 1up.n"},
        {"", "x", LEXOVA_BAD_CAT_NAME_ERR, "TThes_AddWord: invalid category name: "},
    };
    for (const Case &c : adds) {
        DebuggerCapture capture;
        EXPECT_EQ(thes->AddWord(c.catName, c.word), c.expected) << c.catName << " " << c.word;
        EXPECT_TRUE(capture.hasLine(c.logged)) << capture.text();
    }
    // The first four cannot be written after the "/" of a category line and read back. The last is
    // well formed but is the category's own name: a category cannot be its own antonym. All five
    // give the bad name code, which is told apart from the unknown category code below.
    const char *antonyms[] = {"either/or.n", "sad.adj ", "   ", "sad\tadj", "house.n"};
    for (const char *antonym : antonyms) {
        DebuggerCapture capture;
        EXPECT_EQ(thes->SetAntonym("house.n", antonym), LEXOVA_BAD_CAT_NAME_ERR) << antonym;
        EXPECT_TRUE(capture.hasLine(std::string("TThes_SetAntonym: invalid antonym: ") + antonym));
    }
    EXPECT_EQ(contents(thes), before);
    // An antonym that names no category of the store is refused too.
    EXPECT_EQ(thes->SetAntonym("house.n", " tent.n"), LEXOVA_UNKNOWN_CAT_ERR);
    // tent.n is a valid name but not yet in the store, so it is refused here. The same call
    // succeeds further down, once an add has made the category.
    EXPECT_EQ(thes->SetAntonym("house.n", "tent.n"), LEXOVA_UNKNOWN_CAT_ERR);
    EXPECT_EQ(contents(thes), before);
    // What a file can hold is taken: blanks and marks inside a word.
    EXPECT_EQ(thes->AddWord("house.n", "ice-cream & co."), 0);
    EXPECT_EQ(thes->AddWord("tent.n", "ice cream"), 0);
    EXPECT_EQ(thes->SetAntonym("house.n", "tent.n"), 0);
    EXPECT_EQ(thes->Save(), 0);
    TThes *again = nullptr;
    ASSERT_EQ(TThes_Open(thes->fileName, &again), 0);
    // Compares the reopened file with the live store, not with a literal: each text that the edits
    // accepted has to survive writing and reading, including the blanks, hyphen and "&" inside
    // words.
    EXPECT_EQ(contents(again), contents(thes));
    TThes_Close(again);
}

TEST_F(StoreTest, LookupsHandOverNamesAndWords)
{
    // The file lists c.n before a.n and b.n, so the expected order of results can only come from
    // the sorted list and not from the file.
    open("lookup.txt", ":c.n\nfoo, bar\n:a.n\nfoo\n:b.n\nfoo, baz\n:d.n\nqux\n");
    OwnedList categories = NewNameList();
    EXPECT_EQ(thes->GetCategories("foo", categories.get()), 3);
    EXPECT_EQ(NamesIn(categories.get()), (std::vector<std::string>{"a.n", "b.n", "c.n"}));
    EXPECT_EQ(thes->GetCategories("Foo", categories.get()), 0);
    // The return value counts the matches of this call, here d.n alone, while the list goes on
    // holding the three names of the earlier lookup. A caller who wants just one call's results
    // must pass an empty list.
    EXPECT_EQ(thes->GetCategories("qux", categories.get()), 1); // merged into the same list
    EXPECT_EQ(NamesIn(categories.get()), (std::vector<std::string>{"a.n", "b.n", "c.n", "d.n"}));

    OwnedList words = NewNameList();
    EXPECT_EQ(thes->GetSynonyms("b.n", words.get()), 2);
    EXPECT_EQ(thes->GetSynonyms("c.n", words.get()), 2); // foo already there still counts
    EXPECT_EQ(NamesIn(words.get()), (std::vector<std::string>{"bar", "baz", "foo"}));
    // For the readers an unknown category is simply one without words and gives 0. That differs
    // from DelWord and SetAntonym, which report it as an error.
    EXPECT_EQ(thes->GetSynonyms("x.n", words.get()), 0);
    EXPECT_EQ(thes->ReadCatWords("x.n", words.get()), 0);

    OwnedList names = NewNameList();
    EXPECT_EQ(thes->ReadCatNames(names.get()), 4);
    EXPECT_EQ(NamesIn(names.get()), (std::vector<std::string>{"a.n", "b.n", "c.n", "d.n"}));
}

TEST_F(StoreTest, ResultListsThatCannotGrowGiveMinusTwo)
{
    std::string text;
    // Twenty categories, c100.n to c119.n, share one word, and many.n has twenty words of its own.
    // Each reader therefore has more than 16 results to hand over, enough to make a list from
    // NewNameList grow.
    for (int index = 0; index < 20; ++index)
        text += ":c" + std::to_string(100 + index) + ".n\nw" + std::to_string(100 + index) + ", shared\n";
    text += ":many.n\n";
    for (int index = 0; index < 20; ++index)
        text += "m" + std::to_string(100 + index) + "\n";
    open("big.txt", text);

    struct Reader {
        const char *logged;
        int32_t (*call)(TThes *, SortedList *);
    } readers[] = {
        {"TThes_GetSynonyms: out of memory", [](TThes *t, SortedList *l) { return t->GetSynonyms("many.n", l); }},
        {"TThes_ReadCatWords: out of memory", [](TThes *t, SortedList *l) { return t->ReadCatWords("many.n", l); }},
        {"TThes_ReadCatNames: out of memory", [](TThes *t, SortedList *l) { return t->ReadCatNames(l); }},
    };
    for (const Reader &reader : readers) {
        OwnedList result = NewNameList();
        DebuggerCapture capture;
        // The list and the capture are set up before the failure is armed, so the allocation that
        // fails is the growth inside the reader and not part of the setup. The failure is disarmed
        // again before the captured text is examined.
        Lexova_FailAllocationAfter(1); // the seventeenth insertion grows the list
        EXPECT_EQ(reader.call(thes, result.get()), LEXOVA_OUT_OF_MEMORY_ERR) << reader.logged;
        EXPECT_TRUE(Lexova_InjectedFailureFired());
        Lexova_FailAllocationAfter(0);
        EXPECT_EQ(result->count, 16); // what was handed over stays
        EXPECT_TRUE(capture.hasLine(reader.logged)) << capture.text();
    }

    // GetCategories fails as the word readers do rather than lose a meaning without
    // notice: the names handed over stay.
    OwnedList result = NewNameList();
    DebuggerCapture capture;
    Lexova_FailAllocationAfter(1);
    EXPECT_EQ(thes->GetCategories("shared", result.get()), LEXOVA_OUT_OF_MEMORY_ERR);
    Lexova_FailAllocationAfter(0);
    EXPECT_EQ(result->count, 16);
    EXPECT_TRUE(capture.hasLine("TThes_GetCategories: out of memory")) << capture.text();
}

TEST_F(StoreTest, EveryFailedAllocationInOpenGivesMinusTwoAndNoThesaurus)
{
    std::string path = sandbox.write("mixed.txt", fixture("mixed.txt"));
    int failures = 0;
    // Makes the first allocation of the open fail, then the second, and so on. The loop ends at
    // the first n beyond the number of allocations an open makes: nothing fires, and that run must
    // succeed in full. The capture is made anew each round so that a line logged for an earlier n
    // cannot satisfy the check.
    for (long n = 1;; ++n) {
        DebuggerCapture capture;
        TThes *opened = nullptr;
        Lexova_FailAllocationAfter(n);
        int result = TThes_Open(path.c_str(), &opened);
        bool fired = Lexova_InjectedFailureFired();
        Lexova_FailAllocationAfter(0);
        if (!fired) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(contents(opened), mixedContents);
            TThes_Close(opened);
            break;
        }
        ++failures;
        EXPECT_EQ(result, LEXOVA_OUT_OF_MEMORY_ERR) << n;
        EXPECT_EQ(opened, nullptr) << n;
        EXPECT_TRUE(capture.hasLine("TThes_Open: out of memory") || capture.hasLine("ThesFile_ReadCat: out of memory"))
            << n << ": " << capture.text();
    }
    EXPECT_GE(failures, 8); // the store, its lists, the working list and each category's copy
}

TEST_F(StoreTest, FailedAllocationsInCreateAndAddWordLeaveThingsAsTheyWere)
{
    std::string path = sandbox.path("new.txt");
    {
        DebuggerCapture capture;
        // The empty file is made before the store is allocated, so this failure leaves a file on
        // disk but no store. The test then goes on with a nameless store.
        Lexova_FailAllocationAfter(1);
        EXPECT_EQ(TThes_Create(path.c_str(), &thes), LEXOVA_OUT_OF_MEMORY_ERR);
        Lexova_FailAllocationAfter(0);
        EXPECT_EQ(thes, nullptr);
        EXPECT_TRUE(capture.hasLine("TThes_Create: out of memory"));
        EXPECT_TRUE(Sandbox::exists(path)); // the empty file stays
    }
    ASSERT_EQ(TThes_Create(nullptr, &thes), 0);
    // Fills both kinds of list to exactly 16 entries: the categories c10.n to c25.n, and in c10.n
    // the words "w", "c10" and w11 to w24. The next category or the next word of c10.n must then
    // allocate.
    for (int index = 0; index < 16; ++index)
        ASSERT_EQ(thes->AddWord(("c" + std::to_string(10 + index) + ".n").c_str(), "w"), 0);
    for (int index = 1; index < 15; ++index) // c10.n then holds 16: w, c10 and these
        ASSERT_EQ(thes->AddWord("c10.n", ("w" + std::to_string(10 + index)).c_str()), 0);
    // A seventeenth word grows a word list; a seventeenth category grows the category
    // list after its own word list was made.
    struct Edit {
        const char *catName, *word;
    } edits[] = {{"c10.n", "zzz"}, {"new.n", "zzz"}};
    for (const Edit &edit : edits) {
        std::vector<Category> before = contents(thes);
        int failures = 0;
        for (long n = 1;; ++n) {
            DebuggerCapture capture;
            Lexova_FailAllocationAfter(n);
            int result = thes->AddWord(edit.catName, edit.word);
            bool fired = Lexova_InjectedFailureFired();
            Lexova_FailAllocationAfter(0);
            if (!fired) {
                EXPECT_EQ(result, 0);
                break;
            }
            ++failures;
            EXPECT_EQ(result, LEXOVA_OUT_OF_MEMORY_ERR);
            EXPECT_TRUE(capture.hasLine("TThes_AddWord: out of memory"));
            // The failure is disarmed before contents is called, as its own lists allocate too.
            // Comparing the whole store at each n shows that a half-made category or word is
            // undone wherever the add stopped.
            EXPECT_EQ(contents(thes), before) << edit.catName << " " << n;
        }
        EXPECT_GE(failures, 1) << edit.catName;
    }
}

// Comment lines are kept where they were: the lines before the first category at
// the top, each comment before the category it precedes (one among a category's
// words goes up to its category line), those after the last category at the end.
// An emptied category's comments stay before the category that now follows; a
// removal that cannot keep them for lack of memory changes nothing.
TEST_F(StoreTest, CommentsStayWhereTheyWereThroughEditsAndSaves)
{
    std::string path = open("notes.txt", "# licence: keep me\r\n#\n\n:glad.adj\nhappy,   joyful\n\n"
                                         "# about houses\n:house.n\nhome\n# huts too\nhut\n\n"
                                         "# about sad\n:sad.adj\nblue\n# the end\n");
    ASSERT_EQ(thes->ReadOnlyReason(), nullptr);
    // The header is the text before the first category, its empty line included. It belongs to the
    // top of the file and not to glad.adj, so it stays first when apple.n is later added in front.
    const std::string header = "# licence: keep me\n#\n\n";
    const std::string house = "# about houses\n# huts too\n:house.n\nhome, hut, \n\n";
    // Each step starts from what the one before it saved, so the order of the rows matters. In the
    // fourth, house.n loses its last word and its two comments end up before "# about sad"; in the
    // fifth, sad.adj goes too and all of them join the lines at the end, since no category
    // follows.
    struct Step {
        const char *edit, *catName, *word;
        std::string saved;
    } steps[] = {
        {"add", "glad.adj", "merry",
         header + ":glad.adj\nhappy, joyful, merry, \n\n" + house + "# about sad\n:sad.adj\nblue, \n\n# the end\n"},
        {"add", "apple.n", "fruit",
         header + ":apple.n\napple, fruit, \n\n:glad.adj\nhappy, joyful, merry, \n\n" + house +
             "# about sad\n:sad.adj\nblue, \n\n# the end\n"},
        {"del", "house.n", "home",
         header + ":apple.n\napple, fruit, \n\n:glad.adj\nhappy, joyful, merry, \n\n"
                  "# about houses\n# huts too\n:house.n\nhut, \n\n# about sad\n:sad.adj\nblue, \n\n# the end\n"},
        {"del", "house.n", "hut",
         header + ":apple.n\napple, fruit, \n\n:glad.adj\nhappy, joyful, merry, \n\n"
                  "# about houses\n# huts too\n# about sad\n:sad.adj\nblue, \n\n# the end\n"},
        {"del", "sad.adj", "blue",
         header + ":apple.n\napple, fruit, \n\n:glad.adj\nhappy, joyful, merry, \n\n"
                  "# about houses\n# huts too\n# about sad\n# the end\n"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(std::string(step.edit) + " " + step.catName + " " + step.word);
        bool add = std::string(step.edit) == "add";
        ASSERT_EQ(add ? thes->AddWord(step.catName, step.word) : thes->DelWord(step.catName, step.word), 0);
        ASSERT_EQ(thes->Save(), 0);
        EXPECT_EQ(Sandbox::read(path), step.saved);
        // Opening the saved text and saving it again without an edit must give identical bytes.
        // That catches comments which would drift, double or vanish a little with each save.
        TThes_Close(thes); // and what was saved reads back with its comments
        thes = nullptr;
        ASSERT_EQ(TThes_Open(path.c_str(), &thes), 0);
        ASSERT_EQ(thes->Save(), 0);
        EXPECT_EQ(Sandbox::read(path), step.saved);
    }

    TThes_Close(thes);
    thes = nullptr;
    // b.n holds only "y", as a category read from a file does not get the word of its name, so
    // deleting "y" removes it. Its comment must then be joined to that of c.n, and this joining is
    // the step that needs memory.
    path = open("joined.txt", ":a.n\nx\n# b's\n:b.n\ny\n# c's\n:c.n\nz\n");
    std::vector<Category> before = contents(thes);
    DebuggerCapture capture;
    Lexova_FailAllocationAfter(1);
    EXPECT_EQ(thes->DelWord("b.n", "y"), LEXOVA_OUT_OF_MEMORY_ERR);
    Lexova_FailAllocationAfter(0);
    EXPECT_TRUE(capture.hasLine("TThes_DelWord: out of memory")) << capture.text();
    EXPECT_EQ(contents(thes), before);
    // A refused deletion is not counted as a change. The same deletion is then repeated without
    // the failure, which shows that the store was left usable.
    EXPECT_EQ(thes->ChangeCount(), 0u);
    ASSERT_EQ(thes->DelWord("b.n", "y"), 0);
    ASSERT_EQ(thes->Save(), 0);
    EXPECT_EQ(Sandbox::read(path), ":a.n\nx, \n\n# b's\n# c's\n:c.n\nz, \n\n");
}

// No bound but memory: 3,000 categories (past the 960 that once fit 64 KiB of
// records) and a category of 5,000 words (past 2,032) open, take edits, save and
// read back whole.
TEST_F(StoreTest, AThesaurusOfAnySizeOpensEditsAndSavesWhole)
{
    std::string text;
    char name[32];
    for (int index = 0; index < 3000; ++index) {
        std::snprintf(name, sizeof name, "c%04d.n", index);
        text += std::string(":") + name + "\nw, common\n";
    }
    text += ":big.n\n";
    for (int index = 0; index < 5000; ++index)
        text += "w" + std::to_string(index) + (index % 8 == 7 ? "\n" : ", ");
    std::string path = open("large.txt", text);
    EXPECT_EQ(thes->AddWord("extra.n", "w"), 0);
    EXPECT_EQ(thes->AddWord("big.n", "zzz"), 0);
    OwnedList unbounded(SortedList_CreateUnbounded(NameRecordSize, CompareByName));
    // 3,000 numbered categories, big.n and extra.n make 3,002. The words of big.n are w0 to w4999
    // and "zzz", 5,001: big.n came from the file, so "big" is not added to it.
    EXPECT_EQ(thes->ReadCatNames(unbounded.get()), 3002);
    // The list is emptied between the reads because results are merged into whatever it already
    // holds. The returned counts are those of each call alone.
    SortedList_Clear(unbounded.get());
    EXPECT_EQ(thes->ReadCatWords("big.n", unbounded.get()), 5001);
    SortedList_Clear(unbounded.get());
    EXPECT_EQ(thes->GetCategories("common", unbounded.get()), 3000);
    std::vector<Category> before = contents(thes);
    ASSERT_EQ(thes->Save(), 0);
    TThes_Close(thes);
    thes = nullptr;
    ASSERT_EQ(TThes_Open(path.c_str(), &thes), 0);
    EXPECT_EQ(contents(thes), before);
}

TEST_F(StoreTest, ASaveLeavesFilesAtTheTemporaryNamesAlone)
{
    std::string path = open("my.txt", fixture("sample.txt"));
    // A link planted at the plain name, a dangling one, and another save's temporary:
    // none is followed, written or removed.
    std::string victim = sandbox.write("victim.txt", "precious\n");
    // The link at the plain temporary name points to a file that exists, so opening that name for
    // writing would destroy the text of victim.txt. The dangling link would have nowhere.txt
    // created through it. Both are checked by their targets after the save.
    ASSERT_EQ(symlink(victim.c_str(), sandbox.path("AALEXOVA.TMP").c_str()), 0);
    std::string nowhere = sandbox.path("nowhere.txt");
    ASSERT_EQ(symlink(nowhere.c_str(), sandbox.path("AALEXOVA.TMP.dangle").c_str()), 0);
    std::string otherSave = sandbox.write("AALEXOVA.TMP.other1", "another save, still being written\n");
    ASSERT_EQ(thes->AddWord("house.n", "hut"), 0);
    EXPECT_EQ(thes->Save(), 0);
    EXPECT_EQ(Sandbox::read(victim), "precious\n");
    EXPECT_FALSE(Sandbox::exists(nowhere));
    EXPECT_EQ(Sandbox::read(otherSave), "another save, still being written\n");
    EXPECT_EQ(Sandbox::read(path), ":happy.adj /sad.adj\ncheerful, glad, joyful, \n\n:house.n\nbuilding, home, hut, \n\n");
    EXPECT_EQ(folderEntries(sandbox.folder()), (std::vector<std::string>{"AALEXOVA.TMP", "AALEXOVA.TMP.dangle",
                                                                         "AALEXOVA.TMP.other1", "my.txt",
                                                                         "victim.txt"}));
    EXPECT_TRUE(fs::is_symlink(sandbox.path("AALEXOVA.TMP")));
}

TEST_F(StoreTest, ATemporaryThatCannotBeMadeGivesMinusTenAndKeepsTheFile)
{
    // The thesaurus's folder moves away and a file takes its name: no temporary can
    // be made under that name.
    std::string path = sandbox.write("sub/my.txt", fixture("sample.txt"));
    ASSERT_EQ(TThes_Open(path.c_str(), &thes), 0);
    ASSERT_EQ(thes->AddWord("house.n", "hut"), 0);
    // The store still has the old path in mind, where "sub" is now a plain file. Making anything
    // below it fails with errno 20, ENOTDIR, which also holds for root, so the test does not
    // depend on the user running it.
    fs::rename(sandbox.path("sub"), sandbox.path("moved"));
    sandbox.write("sub", "a file");
    DebuggerCapture capture;
    EXPECT_EQ(thes->Save(), LEXOVA_FILE_OPEN_ERR);
    EXPECT_TRUE(HasLogLineWithTemporary(capture.text(), "TThes_Save: can't open ", sandbox.path("sub/AALEXOVA.TMP"),
                                        "; errno=20"))
        << capture.text();
    EXPECT_EQ(Sandbox::read(sandbox.path("moved/my.txt")), fixture("sample.txt"));
    EXPECT_EQ(folderEntries(sandbox.path("moved")), std::vector<std::string>{"my.txt"});

    // A thesaurus file of the temporary's own name saves like any other.
    TThes *named = nullptr;
    // Here the thesaurus itself occupies the plain temporary name, and the save must still write
    // elsewhere and replace it. The expected text has no "a", because a.n was read from the file
    // and is not a new category.
    std::string same = sandbox.write("AALEXOVA.TMP", ":a.n\nfoo, \n\n");
    ASSERT_EQ(TThes_Open(same.c_str(), &named), 0);
    ASSERT_EQ(named->AddWord("a.n", "bar"), 0);
    EXPECT_EQ(named->Save(), 0);
    EXPECT_EQ(Sandbox::read(same), ":a.n\nbar, foo, \n\n");
    TThes_Close(named);

    // A thesaurus without a file name has nothing to replace.
    TThes *unnamed = nullptr;
    ASSERT_EQ(TThes_Create("", &unnamed), 0);
    capture.clear();
    EXPECT_EQ(unnamed->Save(), LEXOVA_FILE_OPEN_ERR);
    EXPECT_TRUE(capture.hasLine("TThes_Save: no file name"));
    TThes_Close(unnamed);
}

// Runs save in a child process without the rights of root (a read-only folder stops
// only those); the exit status is save's code negated, plus 64 when a log line said
// before, a temporary of temporaryPrefix, then after.
int saveWithoutPrivileges(TThes *thes, const std::string &before, const std::string &temporaryPrefix,
                          const std::string &after)
{
    return RunInChild([&] {
        // The group is given up before the user: once setuid has taken away root, setgid would no
        // longer be allowed. If either fails the child returns 100, which the caller's expected
        // status does not match.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 100;
        DebuggerCapture capture;
        int result = thes->Save();
        // An exit status has only eight bits, so the code takes the low six and the log check the
        // seventh. A save that gives -10 with the right line logged returns 10 | 64 = 74; without
        // the line it returns 10.
        return (-result & 63) | (HasLogLineWithTemporary(capture.text(), before, temporaryPrefix, after) ? 64 : 0);
    });
}

TEST_F(StoreTest, AReadOnlyFolderGivesMinusTenAndKeepsTheFile)
{
    std::string folder = sandbox.path("ro");
    fs::create_directories(folder);
    std::string path = sandbox.write("ro/my.txt", fixture("sample.txt"));
    fs::permissions(path, fs::perms(0666)); // before the reading: a change of mode is a change of the file
    ASSERT_EQ(TThes_Open(path.c_str(), &thes), 0);
    ASSERT_EQ(thes->AddWord("house.n", "hut"), 0);
    // The sandbox folder is opened to other users so that the child, no longer root, can reach the
    // folder "ro" inside it. The failure then comes from the missing write permission of "ro"
    // itself, errno 13, EACCES.
    fs::permissions(sandbox.folder(), fs::perms(0755));
    fs::permissions(folder, fs::perms(0555));
    int status = saveWithoutPrivileges(thes, "TThes_Save: can't open ", folder + "/AALEXOVA.TMP", "; errno=13");
    // The permissions are put back before any check runs, so the folder is not left read only
    // whatever the checks find.
    fs::permissions(folder, fs::perms(0755));
    EXPECT_EQ(status, 64 + 10);
    EXPECT_EQ(Sandbox::read(path), fixture("sample.txt"));
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"my.txt"});
}

TEST_F(StoreTest, AWriteFailingInTheMiddleOfASaveKeepsTheOldFile)
{
    std::string path = open("my.txt", mixedWhole);
    // Two hundred words of five to seven letters, each followed by ", ", come to well over 512
    // bytes, so the save is certain to run into the limit set below.
    for (int index = 0; index < 200; ++index)
        ASSERT_EQ(thes->AddWord("house.n", ("word" + std::to_string(index)).c_str()), 0);
    // The file size limit makes the writes past 512 bytes fail, as a full disk would.
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, which is what allows the
    // process to raise the soft one again afterwards.
    small.rlim_cur = 512;
    // Going past the file size limit sends SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write fails with errno 27, EFBIG, and the save can handle it like any
    // other write error.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    DebuggerCapture capture;
    int result = thes->Save();
    // The limit and the handler are restored straight after the save, ahead of the checks: the
    // limit is for the whole process and would also hit any other file the test program writes.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, LEXOVA_FILE_WRITE_ERR);
    EXPECT_TRUE(HasLogLineWithTemporary(capture.text(), "TThes_Save: can't write ", sandbox.path("AALEXOVA.TMP"),
                                        "; errno=27"))
        << capture.text();
    EXPECT_EQ(folderEntries(sandbox.folder()), std::vector<std::string>{"my.txt"}); // the temporary went
    EXPECT_EQ(Sandbox::read(path), mixedWhole);
    // The store still holds the edits, and the next save goes through.
    EXPECT_EQ(thes->Save(), 0);
    TThes *again = nullptr;
    ASSERT_EQ(TThes_Open(path.c_str(), &again), 0);
    EXPECT_EQ(contents(again), contents(thes));
    TThes_Close(again);
    EXPECT_EQ(folderEntries(sandbox.folder()), std::vector<std::string>{"my.txt"});
}

TEST_F(StoreTest, AFileChangedSinceItWasReadIsNotOverwritten)
{
    // Each way another program can change the file after it was read.
    struct Case {
        const char *change;
        std::function<void(const std::string &)> apply;
        const char *logged = " changed since it was read";
    } cases[] = {
        {"rewritten in place", [](const std::string &path) { std::ofstream(path) << ":x.n\ny\n"; }},
        {"replaced by another file",
         [](const std::string &path) {
             std::string copy = Sandbox::read(path);
             fs::remove(path);
             std::ofstream(path) << copy; // same bytes, another file
         }},
        {"given another time",
         [](const std::string &path) {
             fs::last_write_time(path, fs::last_write_time(path) - std::chrono::seconds(5));
         }},
        {"deleted", [](const std::string &path) { fs::remove(path); }},
        {"a folder in its place",
         [](const std::string &path) {
             fs::remove(path);
             fs::create_directories(path + "/inside");
         },
         " is not a regular file"},
        {"rewritten at the same size with its time set back",
         [](const std::string &path) {
             auto time = fs::last_write_time(path);
             std::string same = Sandbox::read(path);
             // Flips the lowest bit of the last byte but one, so the text differs while its length
             // does not. With the modification time set back as well, neither size nor that time
             // gives the change away.
             same[same.size() - 2] ^= 1;
             std::ofstream(path) << same;
             fs::last_write_time(path, time);
         }},
    };
    for (const Case &c : cases) {
        Sandbox box;
        std::string path = box.write("my.txt", fixture("sample.txt"));
        TThes *store = nullptr;
        ASSERT_EQ(TThes_Open(path.c_str(), &store), 0);
        ASSERT_EQ(store->AddWord("house.n", "hut"), 0);
        c.apply(path);
        // Records what the other program left, with "" standing for a deleted file or a folder.
        // The same expression after the save must give the same value, so the save has neither
        // overwritten the new text nor put a file where none was.
        std::string changed = fs::is_regular_file(path) ? Sandbox::read(path) : "";
        DebuggerCapture capture;
        EXPECT_EQ(store->Save(), LEXOVA_FILE_WRITE_ERR) << c.change;
        EXPECT_TRUE(capture.hasLine("TThes_Save: " + path + c.logged)) << c.change << capture.text();
        EXPECT_EQ(fs::is_regular_file(path) ? Sandbox::read(path) : "", changed) << c.change;
        EXPECT_EQ(Sandbox::entriesStartingWith(box.folder(), "AALEXOVA.TMP"), std::vector<std::string>{}) << c.change;
        TThes_Close(store);
    }
}

// A rewrite of the same size within the clock's second, on a filesystem of whole
// seconds, leaves size and times as they were: the sum of the bytes read tells it,
// and the save leaves the other program's text in place.
TEST_F(StoreTest, ASameSizeRewriteWithinTheSecondIsNotOverwritten)
{
    SecondTimesFolder disk(sandbox);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why();
    // Both texts have 11 bytes, 5 for ":a.n\n" and 6 for the word and its newline, so the size
    // cannot tell them apart.
    const std::string before = ":a.n\napple\n", after = ":a.n\ngrape\n";
    std::string path = disk.path("same.txt");
    for (int attempt = 0; attempt < 5; ++attempt) {
        ASSERT_EQ(sandbox.write("second-times/same.txt", before), path);
        struct stat written, rewritten;
        ASSERT_EQ(stat(path.c_str(), &written), 0);
        TThes *store = nullptr;
        ASSERT_EQ(TThes_Open(path.c_str(), &store), 0);
        ASSERT_EQ(store->AddWord("a.n", "pear"), 0);
        // Truncating and writing through "r+b" keeps the same file, so its identity does not
        // change either. The file is closed before the second stat so that the buffered bytes have
        // reached it and its times are final.
        FILE *file = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(ftruncate(fileno(file), 0), 0);
        ASSERT_EQ(std::fwrite(after.data(), 1, after.size(), file), after.size());
        ASSERT_EQ(std::fclose(file), 0);
        ASSERT_EQ(stat(path.c_str(), &rewritten), 0);
        // The case only counts if size, modification time and status change time all match, since
        // then nothing but the content can reveal the rewrite. One matching attempt decides the
        // test; five in a row that cross into another second fail it.
        bool sameStatus = written.st_size == rewritten.st_size && written.st_mtim.tv_sec == rewritten.st_mtim.tv_sec &&
                          written.st_mtim.tv_nsec == rewritten.st_mtim.tv_nsec &&
                          written.st_ctim.tv_sec == rewritten.st_ctim.tv_sec &&
                          written.st_ctim.tv_nsec == rewritten.st_ctim.tv_nsec;
        if (!sameStatus) { // the second ticked over: try again
            TThes_Close(store);
            continue;
        }
        DebuggerCapture capture;
        EXPECT_EQ(store->Save(), LEXOVA_FILE_WRITE_ERR);
        EXPECT_TRUE(capture.hasLine("TThes_Save: " + path + " changed since it was read")) << capture.text();
        EXPECT_EQ(Sandbox::read(path), after);
        TThes_Close(store);
        return;
    }
    FAIL() << "no two writes fell within one second in 5 attempts";
}

TEST_F(StoreTest, ASavedStoreSavesAgainAndACreatedOneIsItsOwnFile)
{
    // After a save the file on disk is the store's own: the next save goes through.
    std::string path = open("my.txt", fixture("sample.txt"));
    ASSERT_EQ(thes->AddWord("house.n", "hut"), 0);
    // The first save puts a new file in place of the one that was read. The store has to take that
    // file's state as its own, or the second save would refuse it as changed by someone else.
    ASSERT_EQ(thes->Save(), 0);
    ASSERT_EQ(thes->AddWord("house.n", "shed"), 0);
    EXPECT_EQ(thes->Save(), 0);
    EXPECT_NE(Sandbox::read(path).find("shed"), std::string::npos);
    // A created thesaurus is read as its empty file.
    TThes *created = nullptr;
    std::string fresh = sandbox.path("new.txt");
    ASSERT_EQ(TThes_Create(fresh.c_str(), &created), 0);
    ASSERT_EQ(created->AddWord("a.n", "b"), 0);
    EXPECT_EQ(created->Save(), 0);
    EXPECT_EQ(Sandbox::read(fresh), ":a.n\na, b, \n\n");
    TThes_Close(created);
}

TEST_F(StoreTest, AReadOnlyFileIsNotReplaced)
{
    std::string path = open("my.txt", fixture("sample.txt"));
    ASSERT_EQ(thes->AddWord("house.n", "hut"), 0);
    // Replacing a file by rename needs write permission on the folder only, so the rename alone
    // would not stop at a read-only file. The save has to check the file itself, and it reports
    // this as not writable rather than as changed.
    fs::permissions(path, fs::perms(0444));
    DebuggerCapture capture;
    EXPECT_EQ(thes->Save(), LEXOVA_FILE_WRITE_ERR);
    EXPECT_TRUE(capture.hasLine("TThes_Save: " + path + " is not writable")) << capture.text();
    EXPECT_EQ(Sandbox::read(path), fixture("sample.txt"));
    EXPECT_EQ(folderEntries(sandbox.folder()), std::vector<std::string>{"my.txt"});
}

TEST_F(StoreTest, ASaveThroughALinkReplacesItsDestinationAndKeepsTheLink)
{
    std::string destination = sandbox.write("data/my.txt", fixture("sample.txt"));
    std::string link = sandbox.path("link.txt");
    // The link is relative, so it resolves against the folder that holds the link and not the
    // current one. Renaming a temporary over link.txt would turn the link into a plain file; the
    // save must therefore resolve it first and replace data/my.txt.
    ASSERT_EQ(symlink("data/my.txt", link.c_str()), 0);
    ASSERT_EQ(TThes_Open(link.c_str(), &thes), 0);
    ASSERT_EQ(thes->AddWord("house.n", "hut"), 0);
    EXPECT_EQ(thes->Save(), 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "data/my.txt");
    EXPECT_EQ(Sandbox::read(destination),
              ":happy.adj /sad.adj\ncheerful, glad, joyful, \n\n:house.n\nbuilding, home, hut, \n\n");
    EXPECT_EQ(folderEntries(sandbox.path("data")), std::vector<std::string>{"my.txt"});
}

TEST_F(StoreTest, AFailedRenameGivesMinusElevenAndKeepsTheFile)
{
    // A rename over an append-only file fails (EPERM) though the file is writable,
    // so the save gets as far as the rename.
    std::string path = sandbox.write("my.txt", fixture("sample.txt"));
    if (!SetAppendOnly(path, true))
        GTEST_SKIP() << "needs root and a file system with the append-only attribute";
    // The attribute is set before the store reads the file, so it is part of the state the save
    // compares with and is not taken for a later change.
    ASSERT_EQ(TThes_Open(path.c_str(), &thes), 0);
    ASSERT_EQ(thes->AddWord("house.n", "hut"), 0);
    DebuggerCapture capture;
    int result = thes->Save();
    // The attribute is cleared before the checks, because an append-only file can be neither
    // replaced nor deleted and the sandbox would be left with it.
    SetAppendOnly(path, false);
    EXPECT_EQ(result, -11);
    EXPECT_TRUE(HasLogLineWithTemporary(capture.text(), "TThes_Save: can't rename ", sandbox.path("AALEXOVA.TMP"),
                                        " to " + path + "; errno=1"))
        << capture.text();
    EXPECT_EQ(Sandbox::read(path), fixture("sample.txt"));
    EXPECT_EQ(folderEntries(sandbox.folder()), std::vector<std::string>{"my.txt"});
}

TEST_F(StoreTest, AFileNameWithoutAFolderSavesInTheCurrentFolder)
{
    sandbox.write("rel.txt", fixture("sample.txt"));
    fs::path before = fs::current_path();
    fs::current_path(sandbox.folder());
    int opened = TThes_Open("rel.txt", &thes);
    // The comma operator runs the add and hands on only the result of the save. The value -99
    // stands for an open that failed, so it cannot be mistaken for a save that returned 0.
    int saved = opened == 0 ? (thes->AddWord("house.n", "hut"), thes->Save()) : -99;
    // The current folder belongs to the whole process, so it is put back before the first ASSERT,
    // which could leave the test early and have later tests run inside this sandbox.
    fs::current_path(before);
    ASSERT_EQ(opened, 0);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(Sandbox::read(sandbox.path("rel.txt")),
              ":happy.adj /sad.adj\ncheerful, glad, joyful, \n\n:house.n\nbuilding, home, hut, \n\n");
    EXPECT_EQ(folderEntries(sandbox.folder()), std::vector<std::string>{"rel.txt"});
}

TEST_F(StoreTest, SuggestionsOfferEveryWordInNameOrder)
{
    // Categories are visited by name, not file order: a.n comes first and wins the tie.
    open("sugg.txt", ":joy.n\nhappy, joy\n:b.n\nzw\n:a.n\nxy\n:happy.adj\nglad, happy\n");
    // The four categories hold six words, of which "happy" appears twice, so five distinct words
    // are offered and all fit in the 16 slots. "happy" leads with 19: three matches at 6, 2 for
    // the extra p, less 1 for the length.
    Suggestion table[16] = {};
    SuggestionTable offers = {table, 16, 0, 0};
    EXPECT_EQ(thes->GetSuggestions("hapy", &offers), 0);
    const uint16_t &count = offers.count;
    ASSERT_EQ(count, 5); // happy once although it is in two categories
    EXPECT_STREQ(table[0].word, "happy");
    EXPECT_EQ(table[0].score, Sugg_Score("hapy", "happy"));
    for (int index = 1; index < count; ++index) {
        EXPECT_LE(table[index].score, table[index - 1].score);
        EXPECT_EQ(table[index].score, Sugg_Score("hapy", table[index].word));
    }

    // With a single slot the order of visiting decides a tie, as an equal score does not push out
    // the word already there. Against "ab", both "xy" and "zw" score 1: nothing for a vowel
    // against a consonant, then 1 for two consonants. "xy" from a.n must win although b.n stands
    // first in the file.
    Suggestion one[1] = {};
    SuggestionTable single = {one, 1, 0, 0};
    ASSERT_EQ(Sugg_Score("ab", "xy"), Sugg_Score("ab", "zw"));
    TThes *pair = nullptr;
    std::string path = sandbox.write("pair.txt", ":b.n\nzw\n:a.n\nxy\n");
    ASSERT_EQ(TThes_Open(path.c_str(), &pair), 0);
    EXPECT_EQ(pair->GetSuggestions("ab", &single), 0);
    EXPECT_EQ(single.count, 1);
    EXPECT_STREQ(one[0].word, "xy");
    TThes_Close(pair);

    TThes *empty = nullptr;
    ASSERT_EQ(TThes_Create(nullptr, &empty), 0);
    // The table of the first scan is used again with its count set to 0, so its old entries are
    // ignored. A store without words is no error: it returns 0 and leaves the count at 0.
    SuggestionTable none = {table, 16, 0, 0};
    EXPECT_EQ(empty->GetSuggestions("hapy", &none), 0);
    EXPECT_EQ(none.count, 0);
    TThes_Close(empty);
}

} // namespace
