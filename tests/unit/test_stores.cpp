// The table of store kinds: the first kind whose test takes a file opens it, text
// takes any other file, and the store opened answers as its kind does (a read-only
// kind refuses edits and reading back through the base class's refusals).
#include "base/sortedlist.h"
#include "engine/stores.h"
#include "lexova.h"
#include "tests/sandbox.h"
#include "tests/unit/compressed_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct StoreDeleter {
    // unique_ptr does not call its deleter on a null pointer, so a case whose open fails and
    // leaves null releases nothing.
    void operator()(ThesStore *store) const { Lexova_Delete(store); }
};
using OwnedStore = std::unique_ptr<ThesStore, StoreDeleter>;

TEST(StoreKinds, TheFirstKindWhoseTestTakesTheFileOpensIt)
{
    Sandbox box;
    // The kind is checked apart from the opening: old.tth still counts as compressed though its
    // version stops it from opening, and missing.tth falls to text before its open fails. The
    // binary sample passes its length, 7 (one byte, three letters, three NULs), because a string
    // built from the bare literal would end at the first NUL.
    struct Case {
        std::string path;
        const char *kind;
        int16_t opened; // Store_Open's result
    } cases[] = {
        {box.write("small.tth", fixture::file(fixture::Tables(), "")), "compressed", 0},
        {box.write("old.tth", fixture::file(fixture::Tables(), "", 3)), "compressed",
         LEXOVA_THES_VERSION_ERR},
        {box.write("words.txt", ":glad.adj\nhappy, \n"), "text", 0},
        {box.write("binary.dat", std::string("\x7f" "ELF\0\0\0", 7)), "binary data", LEXOVA_UNSUPPORTED_ACTION_ERR},
        {box.write("th_es_ES_v2.dat", "UTF-8\ncasa|1\n(Sustantivo)|hogar|domicilio\n"), "MyThes data",
         LEXOVA_UNSUPPORTED_ACTION_ERR},
        {box.write("bars.txt", ":glad.adj\nhappy|1\n"), "text", 0}, // a category first: a text thesaurus
        {box.path("missing.tth"), "text", LEXOVA_FILE_OPEN_ERR},
    };
    for (const Case &c : cases) {
        EXPECT_STREQ(Store_KindOf(c.path.c_str()), c.kind) << c.path;
        // Starting from a pointer that is not null makes a failed open prove that it sets null
        // itself: one left untouched would fail the null check below.
        ThesStore *opened = reinterpret_cast<ThesStore *>(1);
        EXPECT_EQ(Store_Open(c.path.c_str(), &opened), c.opened) << c.path;
        OwnedStore store(opened);
        EXPECT_EQ(store != nullptr, c.opened == 0) << c.path;
    }
}

TEST(StoreKinds, AReadOnlyKindRefusesEditsAndReadingBack)
{
    Sandbox box;
    std::string path = box.write("small.tth", fixture::file(fixture::Tables(), ""));
    ThesStore *opened = nullptr;
    ASSERT_EQ(Store_Open(path.c_str(), &opened), 0);
    OwnedStore store(opened);
    // The deleter's type is a plain function pointer, so the function to call must be handed to
    // the constructor.
    std::unique_ptr<SortedList, decltype(&SortedList_Free)> list(SortedList_Create(32, CompareByName),
                                                                 SortedList_Free);
    EXPECT_STREQ(store->ReadOnlyReason(), "");
    EXPECT_FALSE(store->ListsCategories());
    EXPECT_EQ(store->AddWord("glad.adj", "happy"), LEXOVA_READ_ONLY_THES_ERR);
    EXPECT_EQ(store->DelWord("glad.adj", "happy"), LEXOVA_READ_ONLY_THES_ERR);
    EXPECT_EQ(store->SetAntonym("glad.adj", "sad.adj"), LEXOVA_READ_ONLY_THES_ERR);
    // Reading back into a list is refused with a different code from the edits and Save:
    // unsupported action, not read-only.
    EXPECT_EQ(store->ReadCatNames(list.get()), LEXOVA_UNSUPPORTED_ACTION_ERR);
    EXPECT_EQ(store->ReadCatWords("glad.adj", list.get()), LEXOVA_UNSUPPORTED_ACTION_ERR);
    EXPECT_EQ(store->Save(), LEXOVA_READ_ONLY_THES_ERR);
}

} // namespace
