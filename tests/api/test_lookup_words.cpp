// LEXOVA_LOOKUPWORDS, the batch of whole words: its answers are byte for byte the
// layout the header gives of what a host's walk (FindForm, GetFirst/GetNext,
// OrderMeanings, and of each category OrderWords, the marks, notes and antonym)
// finds, on the
// bundled English thesaurus and on merged text thesauri; and what it does with a
// buffer too small, words that are none and bad arguments.
#include "lexova.h"
#include "tests/api/lexova_run.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Checks LEXOVA_LOOKUPWORDS by building the same answer a second way and comparing the bytes. put
// ends each field with a zero byte; walked asks the single-purpose exports one after another and
// writes their results as such fields, while Batch makes the one call under test and folds count,
// error code and needed size into one number. Fields spells out answers by hand where flags or a
// refused word make the batch differ from the plain walk. The thesauri must be open before walked
// runs, since both ways answer from what the session has open at that moment.
void put(std::string &answer, const std::string &field) { answer.append(field).push_back('\0'); }
// Numbers go out as decimal text: 12 becomes the bytes '1', '2' and a zero, not a binary value.
void put(std::string &answer, long number) { put(answer, std::to_string(number)); }
// An empty field still costs its zero byte, so Fields({"a", "", "b"}) is five bytes long; leaving
// one out would shift all that follow.
std::string Fields(const std::vector<std::string> &fields)
{
    std::string answer;
    for (const std::string &field : fields)
        put(answer, field);
    return answer;
}

// The next calls take the session but neither word nor category, so the session holds the
// position. Each walk therefore runs to its end and is copied before the caller starts another.
// Any result but 1, an error included, ends it.
std::vector<std::string> Walk(int16_t sid, const std::string &text, bool categories)
{
    std::vector<std::string> found;
    char buf[32];
    for (int16_t more = categories ? LEXOVA_GETFIRSTCATEGORY(sid, text.c_str(), buf, 32)
                                   : LEXOVA_GETFIRSTSYNONYM(sid, text.c_str(), buf, 32);
         more == 1; more = categories ? LEXOVA_GETNEXTCATEGORY(sid, buf, 32) : LEXOVA_GETNEXTSYNONYM(sid, buf, 32))
        found.push_back(buf);
    return found;
}

// What a host's walk finds for word, in LEXOVA_LOOKUPWORDS's layout (no flags).
std::string walked(int16_t sid, const std::string &word)
{
    std::string answer;
    char form[32];
    std::vector<std::string> forms, offered;
    int16_t kind = LEXOVA_FINDFORM(sid, word.c_str(), 0, form, 32);
    // form is overwritten on each turn, while kind keeps the result for form 0, the one that
    // answers. Later forms all count as other forms, but only those marked LEXOVA_FORM_OFFERED add
    // their categories.
    for (int16_t nth = 0, k = kind; k > 0; k = LEXOVA_FINDFORM(sid, word.c_str(), ++nth, form, 32)) {
        forms.push_back(form);
        if (nth == 0 || k == LEXOVA_FORM_OFFERED)
            offered.push_back(form);
    }
    // A negative kind is written as 0 too, so a word the batch refuses with a code has to be
    // compared with Fields instead.
    if (kind <= 0) {
        for (const char *field : {"0", "", "0", "0", "0", "0"})
            put(answer, field);
        return answer;
    }
    // The categories of the form that answers, then those of each form offered
    // beside it that are not there yet, ordered for the word as typed.
    std::vector<std::string> names;
    for (const std::string &shown : offered)
        for (const std::string &name : Walk(sid, shown, true))
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
    // Taken only once names is complete: push_back may move the strings, and the pointers into
    // them would then dangle.
    std::vector<const char *> pointers;
    for (const std::string &name : names)
        pointers.push_back(name.c_str());
    std::vector<int32_t> order(names.size());
    int32_t own = LEXOVA_ORDERMEANINGS(sid, word.c_str(), pointers.data(), int32_t(names.size()), order.data());
    put(answer, kind);
    put(answer, forms[0]);
    put(answer, long(forms.size()) - 1);
    for (size_t i = 1; i < forms.size(); ++i)
        put(answer, forms[i]);
    put(answer, own);
    put(answer, long(names.size()));
    // The first number is how many categories there are, the second how many are listed. Without
    // flags they agree; for "glad" with LEXOVA_LOOKUP_OWN they are 3 and 2.
    put(answer, long(names.size()));
    for (int32_t index : order) {
        const std::string &name = names[size_t(index)];
        std::vector<std::string> words = Walk(sid, name, false);
        char text[1024];
        // Anything but 1 means no antonym, and the field must then be empty rather than hold what
        // text had before.
        if (LEXOVA_GETCATEGORYANTONYM(sid, name.c_str(), text, 32) != 1)
            text[0] = '\0';
        put(answer, name);
        put(answer, text);
        LEXOVA_GETMEANINGNOTE(sid, name.c_str(), LEXOVA_NOTE_DEFINITION, 0, text, sizeof text);
        put(answer, text);
        for (int16_t kind : {LEXOVA_NOTE_EXAMPLE, LEXOVA_NOTE_LABEL}) {
            // Gathered first because their number goes out ahead of them; the walk over nth stops
            // at the first result that is not positive.
            std::vector<std::string> notes;
            for (int16_t nth = 0; LEXOVA_GETMEANINGNOTE(sid, name.c_str(), kind, nth, text, sizeof text) > 0; ++nth)
                notes.push_back(text);
            put(answer, long(notes.size()));
            for (const std::string &note : notes)
                put(answer, note);
        }
        std::vector<const char *> wordPointers;
        for (const std::string &synonym : words)
            wordPointers.push_back(synonym.c_str());
        std::vector<int32_t> wordOrder(words.size());
        // The answering form itself is left out, so placed can be less than words.size() and only
        // that many entries of wordOrder are read. "glad 2.adj" holds glad and pleased: asked for
        // glad, it gives the count 1 and then pleased.
        int32_t placed = LEXOVA_ORDERWORDS(sid, name.c_str(), forms[0].c_str(), wordPointers.data(),
                                           int32_t(words.size()), wordOrder.data());
        put(answer, long(placed));
        for (int32_t i = 0; i < placed; ++i) {
            const std::string &synonym = words[size_t(wordOrder[size_t(i)])];
            put(answer, synonym);
            // The result is not looked at: a word without a mark gets an empty string in text,
            // which is just the field wanted.
            LEXOVA_GETWORDMARK(sid, name.c_str(), synonym.c_str(), text, 32);
            put(answer, text);
        }
    }
    return answer;
}

// The batch's answers to words, with a buffer of size bytes: the number answered
// and the bytes.
int32_t Batch(int16_t sid, const std::vector<std::string> &words, int32_t flags, int32_t size, std::string &bytes)
{
    std::vector<const char *> pointers;
    for (const std::string &word : words)
        pointers.push_back(word.c_str());
    std::vector<char> buf(size_t(size) + 1, 'x');
    // Starts at -1 so that a call which answers nothing and leaves used alone shows up as -999,
    // not as a size.
    int32_t used = -1;
    int32_t answered =
        LEXOVA_LOOKUPWORDS(sid, pointers.data(), int32_t(pointers.size()), flags, buf.data(), size, &used);
    // When nothing is answered, used is the size needed, which can exceed the buffer; copying that
    // many bytes would read past its end.
    bytes.assign(buf.data(), size_t(used > 0 && answered > 0 ? used : 0));
    // The offset keeps a needed size apart from an error code: 0 answered with 300 bytes needed
    // gives -1300.
    return answered < 0 ? answered : answered > 0 ? answered : -1000 - used;
}

TEST(LookUpWords, AnswersAsAHostsWalkOnTheEnglishThesaurus)
{
    std::string english = BinFolder() + "/english.tth";
    if (!Sandbox::exists(english))
        GTEST_SKIP() << "no bundled english.tth (wordnet-base)";
    int16_t sid = LEXOVA_OPENSESSION();
    ASSERT_GE(LEXOVA_OPENTHESAURUS(sid, english.c_str()), 0);
    std::vector<std::string> words = {"happy", "Happy",  "happier", "mice",   "ran",  "ecole",
                                      "run",   "xyzzyq", "felt",    "leaves", "geese"};
    std::ifstream list(SourceDir() + "/bench/words.txt");
    // Tops the 11 words above up to 400 at most. If the list cannot be opened, getline fails at
    // once and those 11 are tested alone.
    for (std::string word; words.size() < 400 && std::getline(list, word);)
        if (!word.empty())
            words.push_back(word);
    // Words that come again in one batch are answered again, as the first time.
    for (const char *again : {"happy", "ran", "xyzzyq", "felt"})
        words.push_back(again);
    std::string expected;
    for (const std::string &word : words)
        expected += walked(sid, word);
    std::string bytes;
    EXPECT_EQ(Batch(sid, words, 0, 1 << 24, bytes), int32_t(words.size()));
    EXPECT_EQ(bytes, expected);
    LEXOVA_CLOSESESSION(sid);
}

TEST(LookUpWords, MergesThesauriCutsToTheBufferAndAnswersNoWordAsSuch)
{
    Sandbox box;
    int16_t sid = LEXOVA_OPENSESSION();
    ASSERT_GE(LEXOVA_OPENTHESAURUS(sid, Fixture("small.txt").c_str()), 0);
    ASSERT_GE(LEXOVA_OPENTHESAURUS(sid, box.write("more.txt", ":glad 2.adj\nglad, pleased,\n:happy.adj\nlucky,\n").c_str()),
              0);
    // Walked after both files are open, so this is the merged answer; its length also sets the
    // buffer sizes in the cases below.
    std::string bytes, happy = walked(sid, "happy");
    EXPECT_NE(happy.find(Fields({"happy.adj", "unhappy.adj", "", "0", "0", "3", "blissful", "", "glad", "", "lucky", ""})),
              std::string::npos)
        << "the words of both files under one name";
    // Only whole answers are written. A buffer of exactly happy.size() bytes takes the first word
    // and drops the second; one byte less answers nothing and reports the size needed. A refused
    // word such as "1st" puts a negative code in its kind field and still counts as answered, so
    // "zzz" after it is reached.
    struct Case {
        std::vector<std::string> words;
        int32_t flags, size;
        int32_t result; // answered, or -1000 - the bytes the first needs
        std::string bytes;
    } cases[] = {
        {{"happy", "Glad"}, 0, 4096, 2, happy + walked(sid, "Glad")},
        {{"happy", "Glad"}, 0, int32_t(happy.size()), 1, happy},
        {{"happy"}, 0, int32_t(happy.size()) - 1, -1000 - int32_t(happy.size()), ""},
        {{"1st", "zzz"}, 0, 4096, 2, Fields({"-21", "", "0", "0", "0", "0", "0", "", "0", "0", "0", "0"})},
        {{"Happy"}, LEXOVA_LOOKUP_EXACT, 4096, 1, Fields({"0", "", "0", "0", "0", "0"})},
        {{"glad"}, LEXOVA_LOOKUP_OWN, 4096, 1,
         Fields({"1", "glad", "0", "2", "3", "2", "glad.adj", "sad.adj", "", "0", "0", "3", "cheerful", "", "happy", "",
                 "joyful", "", "glad 2.adj", "", "", "0", "0", "1", "pleased", ""})},
        // The words and notes of the first category only; the others keep their names and antonyms.
        {{"glad"}, LEXOVA_LOOKUP_OWN | LEXOVA_LOOKUP_FIRST_WORDS, 4096, 1,
         Fields({"1", "glad", "0", "2", "3", "2", "glad.adj", "sad.adj", "", "0", "0", "3", "cheerful", "", "happy", "",
                 "joyful", "", "glad 2.adj", "", "", "0", "0", "0"})},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Batch(sid, c.words, c.flags, c.size, bytes), c.result) << c.words[0] << " " << c.size;
        EXPECT_EQ(bytes, c.bytes) << c.words[0] << " " << c.size;
    }
    const char *word = "happy";
    int32_t used = 0;
    char buf[64];
    EXPECT_EQ(LEXOVA_LOOKUPWORDS(sid, &word, 1, 0, buf, sizeof buf, nullptr), LEXOVA_BAD_WORD_ERR);
    EXPECT_EQ(LEXOVA_LOOKUPWORDS(sid, nullptr, 1, 0, buf, sizeof buf, &used), LEXOVA_BAD_WORD_ERR);
    EXPECT_EQ(LEXOVA_LOOKUPWORDS(15, &word, 1, 0, buf, sizeof buf, &used), LEXOVA_BAD_SESSION_ID_ERR);
    // An empty batch is no error, even with a NULL buffer of size 0.
    EXPECT_EQ(LEXOVA_LOOKUPWORDS(sid, &word, 0, 0, nullptr, 0, &used), 0);
    EXPECT_EQ(used, 0);
    LEXOVA_CLOSESESSION(sid);
}

// LEXOVA_LOOKUP_SLOT: one slot answers as if it were the session's only one (its
// categories, their words and antonyms), so one session tells its files apart.
TEST(LookUpWords, ASlotAnswersAlone)
{
    Sandbox box;
    int16_t sid = LEXOVA_OPENSESSION();
    // The ids returned, 0 here and 1 for the next file, are the slot numbers given to
    // LEXOVA_LOOKUP_SLOT, hence the exact checks.
    ASSERT_EQ(LEXOVA_OPENTHESAURUS(sid, Fixture("small.txt").c_str()), 0);
    ASSERT_EQ(LEXOVA_OPENTHESAURUS(sid, box.write("more.txt", ":happy.adj\nhappy, lucky,\n").c_str()), 1);
    std::string bytes;
    ASSERT_EQ(Batch(sid, {"happy"}, LEXOVA_LOOKUP_EXACT | LEXOVA_LOOKUP_SLOT(1), 4096, bytes), 1);
    EXPECT_EQ(bytes, Fields({"1", "happy", "0", "1", "1", "1", "happy.adj", "", "", "0", "0", "1", "lucky", ""}));
    ASSERT_EQ(Batch(sid, {"happy"}, LEXOVA_LOOKUP_EXACT | LEXOVA_LOOKUP_SLOT(0), 4096, bytes), 1);
    // The zero bytes from Fields make this match a category name followed directly by its antonym,
    // not a stray part of either.
    EXPECT_NE(bytes.find(Fields({"happy.adj", "unhappy.adj"})), std::string::npos) << "small.txt's antonym";
    EXPECT_NE(bytes.find(Fields({"blissful", ""})), std::string::npos);
    EXPECT_EQ(bytes.find("lucky"), std::string::npos) << "more.txt's word";
    const char *word = "happy";
    int32_t used = 0;
    char buf[64];
    // Only slots 0 and 1 are open; the wrong slot fails the whole call instead of giving an answer
    // for the word.
    EXPECT_EQ(LEXOVA_LOOKUPWORDS(sid, &word, 1, LEXOVA_LOOKUP_SLOT(2), buf, sizeof buf, &used),
              LEXOVA_BAD_THES_ID_ERR);
    LEXOVA_CLOSESESSION(sid);
}

} // namespace
