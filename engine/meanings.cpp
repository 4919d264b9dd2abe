// The exports of meanings as a person reads them, from the meanings files mapped
// beside a session's thesauri (forms/meaningnotes.h): a word's categories in use
// order (LEXOVA_ORDERMEANINGS over Meanings_OrderByUse, the one order of
// forms/meanings.h), a category's definition, examples and labels
// (LEXOVA_GETMEANINGNOTE), a word's marks (LEXOVA_GETWORDMARK) and a category's
// words in reading order (LEXOVA_ORDERWORDS). A category is told of by the first
// slot, in thesId order, whose meanings file has its line; without one the
// exports answer as for a thesaurus without notes.
#include "base/alloc.h"
#include "base/log.h"
#include "base/names.h"
#include "engine/entry.h"
#include "engine/session.h"
#include "engine/wordforms.h"
#include "forms/meaningnotes.h"
#include "forms/meanings.h"
#include "include/lexova.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The line of catName in the first meanings file of session that has one; the
// last one asked is kept (a category's notes and marks are asked in a row).
bool findLine(Session *session, const char *catName, MeaningLine *line)
{
    NotedLine &noted = session->noted;
    if (noted.changes != session->thesauriChanges || std::strcmp(noted.name, catName) != 0) {
        noted.found = false;
        for (const ThesSlot &slot : session->thes)
            if (slot.store && MeaningNotes_Find(&slot.meanings, catName, &noted.line)) {
                noted.found = true;
                break;
            }
        CopyToBuffer(noted.name, sizeof noted.name, catName);
        noted.changes = session->thesauriChanges;
    }
    *line = noted.line;
    return noted.found;
}

// Copies length bytes of text into buf of len bytes, cut before a UTF-8
// continuation byte so no character is halved.
void copyText(char *buf, int16_t len, const char *text, size_t length)
{
    if (!buf || len <= 0)
        return;
    size_t fits = std::min(length, size_t(len - 1));
    if (fits < length)
        while (fits > 0 && (static_cast<unsigned char>(text[fits]) & 0xC0) == 0x80)
            --fits;
    std::memcpy(buf, text, fits);
    buf[fits] = '\0';
}

// The checks of a list export: a valid word (or, with wordMayBeNull, NULL) and a
// list of count names. 0 or the code to return (logged under operation).
int32_t checkList(const char *operation, const char *word, bool wordMayBeNull, const char *const *names,
                  int32_t count, const int32_t *order)
{
    if (word ? !IsValidWord(word) : !wordMayBeNull) {
        DebugLog("%s: invalid word: %s", operation, word ? word : "(null)");
        return LEXOVA_BAD_WORD_ERR;
    }
    bool bad = count < 0 || (count > 0 && (!names || !order));
    for (int32_t i = 0; !bad && i < count; ++i)
        bad = !names[i];
    if (bad) {
        DebugLog("%s: invalid list", operation);
        return LEXOVA_BAD_CAT_NAME_ERR;
    }
    return 0;
}

// The form whose uses tell of catName: the form it is named after, else the one
// that answers the word (bank's "banking concern").
const char *usedForm(const std::vector<MeaningForm> &forms, const char *catName)
{
    for (const MeaningForm &form : forms)
        if (Meanings_OwnSense(catName, form.word) > 0)
            return form.word;
    return forms[0].word;
}

const char *const NoteKeys[] = {nullptr, "gloss", "example", "label"};

} // namespace

int32_t Lexova_OrderMeanings(int16_t sid, const char *word, const char *const *catNames, int32_t count,
                             int32_t *order)
{
    SessionHold hold(sid, "Lexova_OrderMeanings");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    if (int32_t r = checkList("Lexova_OrderMeanings", word, false, catNames, count, order))
        return r;
    if (count == 0)
        return 0;
    try {
        std::vector<FoundForm> found;
        if (int32_t r = WordForms_Find(session, word, found))
            return r;
        std::vector<MeaningLine> lines(size_t(count), MeaningLine{nullptr, nullptr});
        for (int32_t i = 0; i < count; ++i)
            if (!findLine(session, catNames[i], &lines[size_t(i)]))
                lines[size_t(i)] = {nullptr, nullptr};
        int32_t r = WordForms_OrderMeanings(WordForms_Offered(found, word), catNames, lines.data(), count, order);
        if (r < 0)
            DebugLog("Lexova_OrderMeanings: out of memory");
        return r;
    } catch (const std::bad_alloc &) {
        DebugLog("Lexova_OrderMeanings: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
}

namespace {

// The share of a base form's uses that a word filed as typed is taken to have
// (forms/meanings.h), by the class it is the base form's form in.
int shareOf(const std::string &wordClass)
{
    return wordClass == "v" ? 4 : wordClass == "n" ? 2 : 3;
}

} // namespace

std::vector<MeaningForm> WordForms_Offered(const std::vector<FoundForm> &found, const char *word)
{
    std::vector<MeaningForm> forms;
    bool typedFirst = !found.empty() && found[0].kind == FormAsTyped;
    for (size_t i = 0; i < found.size(); ++i)
        if (Forms_Offered(found, i))
            forms.push_back({found[i].form.c_str(), found[i].wordClass.c_str(),
                             typedFirst && i > 0 ? shareOf(found[i].wordClass) : 1});
    if (forms.empty())
        forms.push_back({word, "", 1});
    return forms;
}

int32_t WordForms_OrderMeanings(const std::vector<MeaningForm> &forms, const char *const *catNames,
                                const MeaningLine *lines, int32_t count, int32_t *order)
{
    if (count == 0)
        return 0;
    MeaningUse *uses = static_cast<MeaningUse *>(Lexova_Alloc(sizeof(MeaningUse) * size_t(count)));
    if (!uses)
        return LEXOVA_OUT_OF_MEMORY_ERR;
    for (int32_t i = 0; i < count; ++i) {
        const MeaningLine &line = lines[i];
        bool noted = line.begin != nullptr;
        uses[i] = {noted ? MeaningNotes_Uses(line, usedForm(forms, catNames[i])) : 0,
                   noted ? MeaningNotes_Place(line) : 0};
    }
    int32_t r = Meanings_OrderForForms(forms.data(), int32_t(forms.size()), catNames, uses, count, order);
    Lexova_Release(uses);
    return r;
}

int16_t Lexova_GetMeaningNote(int16_t sid, const char *catName, int16_t kind, int16_t nth, char *buf, int16_t len)
{
    CopyToBuffer(buf, len, "");
    SessionHold hold(sid, "Lexova_GetMeaningNote");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    if (!catName || !IsValidCatName(catName)) {
        DebugLog("Lexova_GetMeaningNote: invalid cat name: %s", catName ? catName : "(null)");
        return LEXOVA_BAD_CAT_NAME_ERR;
    }
    if (kind < LEXOVA_NOTE_DEFINITION || kind > LEXOVA_NOTE_LABEL || nth < 0) {
        DebugLog("Lexova_GetMeaningNote: no note %ld %ld", long(kind), long(nth));
        return LEXOVA_UNSUPPORTED_ACTION_ERR;
    }
    MeaningLine line;
    const char *text = nullptr;
    size_t length = 0;
    if (!findLine(session, catName, &line) || !MeaningNotes_Field(line, NoteKeys[kind], nth, &text, &length) ||
        length == 0)
        return 0;
    copyText(buf, len, text, length);
    return int16_t(std::min(length, size_t(INT16_MAX)));
}

int16_t Lexova_GetWordMark(int16_t sid, const char *catName, const char *word, char *buf, int16_t len)
{
    CopyToBuffer(buf, len, "");
    SessionHold hold(sid, "Lexova_GetWordMark");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    if (!catName || !IsValidCatName(catName)) {
        DebugLog("Lexova_GetWordMark: invalid cat name: %s", catName ? catName : "(null)");
        return LEXOVA_BAD_CAT_NAME_ERR;
    }
    if (!word || !IsValidWord(word)) {
        DebugLog("Lexova_GetWordMark: invalid word: %s", word ? word : "(null)");
        return LEXOVA_BAD_WORD_ERR;
    }
    MeaningLine line;
    long position = 0;
    const char *marks = nullptr;
    size_t length = 0;
    if (!findLine(session, catName, &line) || !MeaningNotes_WordPlace(line, word, &position, &marks, &length) ||
        length == 0)
        return 0;
    // "vulgar+derogatory" reads "vulgar, derogatory".
    char shown[256];
    size_t used = 0;
    for (size_t i = 0; i < length && used + 2 < sizeof shown; ++i) {
        if (marks[i] == '+') {
            shown[used++] = ',';
            shown[used++] = ' ';
        } else {
            shown[used++] = marks[i];
        }
    }
    copyText(buf, len, shown, used);
    return 1;
}

int32_t Lexova_OrderWords(int16_t sid, const char *catName, const char *word, const char *const *words,
                          int32_t count, int32_t *order)
{
    SessionHold hold(sid, "Lexova_OrderWords");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    if (!catName || !IsValidCatName(catName)) {
        DebugLog("Lexova_OrderWords: invalid cat name: %s", catName ? catName : "(null)");
        return LEXOVA_BAD_CAT_NAME_ERR;
    }
    if (int32_t r = checkList("Lexova_OrderWords", word, true, words, count, order))
        return r;
    if (count == 0)
        return 0;
    long *positions = static_cast<long *>(Lexova_Alloc(sizeof(long) * size_t(count)));
    if (!positions) {
        DebugLog("Lexova_OrderWords: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
    MeaningLine line;
    bool noted = findLine(session, catName, &line);
    int32_t placed = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (word && std::strcmp(words[i], word) == 0)
            continue;
        const char *marks = nullptr;
        size_t length = 0;
        long position = 0;
        // Words the file does not list (added since) come after those it does.
        if (!noted || !MeaningNotes_WordPlace(line, words[i], &position, &marks, &length))
            position = LONG_MAX;
        positions[i] = position;
        order[placed++] = i;
    }
    std::stable_sort(order, order + placed, [positions](int32_t a, int32_t b) { return positions[a] < positions[b]; });
    Lexova_Release(positions);
    return placed;
}
