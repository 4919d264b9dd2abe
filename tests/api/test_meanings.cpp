// Meanings as a host reads them from the meanings file beside a thesaurus: the
// categories of a word in use order, a category's definition, examples and
// labels, a word's marks, and a category's words in reading order; a thesaurus
// without the file, or with a damaged one, answers as one without notes.
#include "lexova.h"
#include "tests/sandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// bank: the slope is used less than the money sense, which is named after
// another lemma; bank 3 and the verb are not counted. coin has a place, as a
// MyThes meaning has.
const char *const Thesaurus = ":bank 2.n\nbank, ridge, \n\n"
                              ":bank 3.n\narray, bank, \n\n"
                              ":bank.n\nbank, incline, slope, \n\n"
                              ":bank.v\nbank, deposit, \n\n"
                              ":banking concern.n\nbank, banking company, banking concern, \n\n"
                              ":cop.n\nbull, cop, copper, fuzz, officer, pig, \n\n"
                              ":riverside.n\nbank, riverside, \n\n";
const char *const Meanings =
    "# Lexova meanings 1\n"
    "# a comment after the first line\n"
    "bank 2.n\tgloss=a long ridge or pile\tuse=2 bank\twords=bank\tbroader=ridge\n"
    "bank.n\tgloss=sloping land\texample=they pulled the canoe up on the bank\texample=he sat on the bank\t"
    "use=25 bank\twords=bank\tbroader=slope,incline\n"
    "bank.v\tgloss=put into a bank account\tuse=3 bank\twords=bank,deposit\n"
    "banking concern.n\tgloss=a financial institution \xe2\x80\x94 d\xc3\xa9p\xc3\xb4ts\tuse=20 bank\t"
    "words=banking concern,bank,banking company\n"
    "cop.n\tgloss=uncomplimentary terms for a policeman\tlabel=colloquial\tlabel=derogatory\tuse=20 cop\t"
    "words=cop,officer\tcolloquial=bull,copper,fuzz\tslang+derogatory=pig\n";

struct MeaningsTest : ::testing::Test {
    Sandbox sandbox;
    int16_t sid = LEXOVA_OPENSESSION();
    ~MeaningsTest() override { LEXOVA_CLOSESESSION(sid); }

    int16_t open(const std::string &meanings)
    {
        std::string path = sandbox.write("t.txt", Thesaurus);
        if (!meanings.empty())
            sandbox.write("t.txt.meanings", meanings);
        return LEXOVA_OPENTHESAURUS(sid, path.c_str());
    }

    // The categories of word in the order ORDERMEANINGS gives, and how many of them
    // are its own.
    std::vector<std::string> ordered(const std::string &word, int32_t *own = nullptr)
    {
        std::vector<std::string> names;
        char buf[32];
        for (int16_t r = LEXOVA_GETFIRSTCATEGORY(sid, word.c_str(), buf, 32); r > 0;
             r = LEXOVA_GETNEXTCATEGORY(sid, buf, 32))
            names.push_back(buf);
        std::vector<const char *> pointers;
        for (const std::string &name : names)
            pointers.push_back(name.c_str());
        std::vector<int32_t> order(names.size());
        int32_t r = LEXOVA_ORDERMEANINGS(sid, word.c_str(), pointers.data(), int32_t(pointers.size()), order.data());
        EXPECT_GE(r, 0);
        if (own)
            *own = r;
        std::vector<std::string> shown;
        for (int32_t index : order)
            shown.push_back(names[size_t(index)]);
        return shown;
    }

    // The words of catName in reading order, without word.
    std::vector<std::string> reading(const std::string &catName, const char *word)
    {
        std::vector<std::string> words;
        char buf[32];
        for (int16_t r = LEXOVA_GETFIRSTSYNONYM(sid, catName.c_str(), buf, 32); r > 0;
             r = LEXOVA_GETNEXTSYNONYM(sid, buf, 32))
            words.push_back(buf);
        std::vector<const char *> pointers;
        for (const std::string &w : words)
            pointers.push_back(w.c_str());
        std::vector<int32_t> order(words.size());
        int32_t placed = LEXOVA_ORDERWORDS(sid, catName.c_str(), word, pointers.data(), int32_t(pointers.size()),
                                           order.data());
        EXPECT_GE(placed, 0);
        std::vector<std::string> shown;
        for (int32_t i = 0; i < placed; ++i)
            shown.push_back(words[size_t(order[size_t(i)])]);
        return shown;
    }
};

TEST_F(MeaningsTest, CategoriesComeInUseOrder)
{
    ASSERT_EQ(open(Meanings), 0);
    int32_t own = 0;
    // The noun before the verb (45 uses to 3); within the noun the most used
    // sense first, the money sense among them though named after another lemma;
    // bank 3, own but uncounted, after them; riverside merely contains bank.
    EXPECT_EQ(ordered("bank", &own), (std::vector<std::string>{"bank.n", "banking concern.n", "bank 2.n",
                                                               "bank 3.n", "bank.v", "riverside.n"}));
    EXPECT_EQ(own, 5);
    // GetFirst/GetNextCategory keep name order.
    char buf[32];
    ASSERT_EQ(LEXOVA_GETFIRSTCATEGORY(sid, "bank", buf, 32), 1);
    EXPECT_STREQ(buf, "bank 2.n");
}

TEST_F(MeaningsTest, WithoutAMeaningsFileTheOrderIsByClassAndSense)
{
    // No file, a file of another kind, and a damaged one whose lines are out of
    // order and cut: each answers as a thesaurus without notes, never a wrong note.
    for (const std::string &meanings :
         {std::string(), std::string("not a meanings file\nbank.n\tgloss=x\n"),
          std::string("# Lexova meanings 1\nzz.n\tgloss=z\nbank.n\tgl")}) {
        ASSERT_EQ(open(meanings), 0);
        EXPECT_EQ(ordered("bank"), (std::vector<std::string>{"bank.n", "bank 2.n", "bank 3.n", "bank.v",
                                                             "banking concern.n", "riverside.n"}));
        char buf[64] = "x";
        EXPECT_EQ(LEXOVA_GETMEANINGNOTE(sid, "bank.n", LEXOVA_NOTE_DEFINITION, 0, buf, 64), 0);
        EXPECT_STREQ(buf, "");
        EXPECT_EQ(reading("cop.n", "cop"), (std::vector<std::string>{"bull", "copper", "fuzz", "officer", "pig"}));
        ASSERT_EQ(LEXOVA_CLOSETHESAURUS(sid, 0), 0);
    }
}

TEST_F(MeaningsTest, NotesOfACategory)
{
    ASSERT_EQ(open(Meanings), 0);
    struct Case {
        const char *catName;
        int16_t kind, nth;
        int16_t len;
        int16_t result;
        std::string text;
    } cases[] = {
        {"bank.n", LEXOVA_NOTE_DEFINITION, 0, 64, 12, "sloping land"},
        {"bank.n", LEXOVA_NOTE_EXAMPLE, 1, 64, 18, "he sat on the bank"},
        {"bank.n", LEXOVA_NOTE_EXAMPLE, 2, 64, 0, ""},
        {"bank.n", LEXOVA_NOTE_LABEL, 0, 64, 0, ""},
        {"cop.n", LEXOVA_NOTE_LABEL, 1, 64, 10, "derogatory"},
        {"riverside.n", LEXOVA_NOTE_DEFINITION, 0, 64, 0, ""}, // no line
        {"none.n", LEXOVA_NOTE_DEFINITION, 0, 64, 0, ""},      // no category
        // Cut to the buffer, before a character that does not fit whole (the
        // dash is bytes 25 to 27).
        {"banking concern.n", LEXOVA_NOTE_DEFINITION, 0, 27, 36, "a financial institution "},
        {"banking concern.n", LEXOVA_NOTE_DEFINITION, 0, 64, 36, "a financial institution \xe2\x80\x94 d\xc3\xa9p\xc3\xb4ts"},
        {"bank.n", 4, 0, 64, LEXOVA_UNSUPPORTED_ACTION_ERR, ""},
        {"bank.n", LEXOVA_NOTE_EXAMPLE, -1, 64, LEXOVA_UNSUPPORTED_ACTION_ERR, ""},
        {"1bank.n", LEXOVA_NOTE_DEFINITION, 0, 64, LEXOVA_BAD_CAT_NAME_ERR, ""},
    };
    for (const Case &c : cases) {
        char buf[64];
        std::fill(buf, buf + sizeof buf, 'x');
        EXPECT_EQ(LEXOVA_GETMEANINGNOTE(sid, c.catName, c.kind, c.nth, buf, c.len), c.result) << c.catName;
        EXPECT_EQ(std::string(buf), c.text) << c.catName << " " << c.kind;
    }
    EXPECT_EQ(LEXOVA_GETMEANINGNOTE(int16_t(sid + 1), "bank.n", LEXOVA_NOTE_DEFINITION, 0, nullptr, 0),
              LEXOVA_BAD_SESSION_ID_ERR);
}

TEST_F(MeaningsTest, WordsInReadingOrderWithTheirMarks)
{
    ASSERT_EQ(open(Meanings), 0);
    // Plain words first, then the marked ones; the word itself is left out; a word
    // the file does not list (added since) comes last.
    EXPECT_EQ(reading("cop.n", "cop"), (std::vector<std::string>{"officer", "bull", "copper", "fuzz", "pig"}));
    EXPECT_EQ(reading("bank.n", "bank"), (std::vector<std::string>{"slope", "incline"}));
    EXPECT_EQ(reading("bank.n", nullptr), (std::vector<std::string>{"bank", "slope", "incline"}));
    EXPECT_EQ(reading("bank 3.n", "bank"), (std::vector<std::string>{"array"}));
    struct Case {
        const char *catName, *word;
        int16_t result;
        const char *mark;
    } cases[] = {
        {"cop.n", "copper", 1, "colloquial"},
        {"cop.n", "pig", 1, "slang, derogatory"},
        {"cop.n", "officer", 0, ""},
        {"bank.n", "slope", 1, "broader"},
        {"bank 3.n", "array", 0, ""},
        {"cop.n", "1x", LEXOVA_BAD_WORD_ERR, ""},
    };
    for (const Case &c : cases) {
        char buf[32] = "x";
        EXPECT_EQ(LEXOVA_GETWORDMARK(sid, c.catName, c.word, buf, 32), c.result) << c.word;
        EXPECT_STREQ(buf, c.mark) << c.word;
    }
    char small[6];
    EXPECT_EQ(LEXOVA_GETWORDMARK(sid, "cop.n", "pig", small, 6), 1);
    EXPECT_STREQ(small, "slang");
}

} // namespace
