// The batch export LEXOVA_LOOKUPWORDS: whole words answered as a person reads
// them (the form that answers, its categories in use order, their words in
// reading order with their marks, antonyms and notes), many words in one call,
// into the caller's buffer. It is the FindForm, GetFirst/GetNext, OrderMeanings,
// OrderWords, GetWordMark and GetMeaningNote walk of a host done inside the
// library, so that a host or a script pays one call per batch; the answers are
// those of that walk.
#include "base/log.h"
#include "base/names.h"
#include "base/sortedlist.h"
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
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Whether slot answers: every open slot, or only the one a lookup names.
bool Answers(const ThesSlot &slot, const ThesSlot *only) { return slot.store && (!only || &slot == only); }

// A list of names filled from every slot of the session in thesId order (or from
// the one slot a lookup names), merged as the session's own lists are.
class MergedList {
  public:
    explicit MergedList(const ThesSlot *only) : only(only), list(SortedList_CreateUnbounded(NameRecordSize, CompareByName))
    {
        if (!list)
            throw std::bad_alloc();
    }
    ~MergedList() { SortedList_Free(list); }
    MergedList(const MergedList &) = delete;
    MergedList &operator=(const MergedList &) = delete;

    // The names search finds for text in session; 0 or a store's negative code.
    int32_t Fill(Session *session, int32_t (ThesStore::*search)(const char *, SortedList *), const char *text,
                 std::vector<std::string> &names)
    {
        SortedList_Clear(list);
        for (const ThesSlot &slot : session->thes) {
            if (!Answers(slot, only))
                continue;
            int32_t found = (slot.store->*search)(text, list);
            if (found < 0)
                return found;
        }
        names.clear();
        for (uint32_t i = 0; i < SortedList_Count(list); ++i)
            names.push_back(SortedList_At(list, i));
        return 0;
    }

    const ThesSlot *const only; // nullptr: every slot

  private:
    SortedList *list;
};

void put(std::string &answer, const std::string &field)
{
    answer += field;
    answer += '\0';
}

void put(std::string &answer, size_t number) { put(answer, std::to_string(number)); }

// The antonym of catName from the first slot that has one ("" for none); 0 or a
// store's negative code.
int32_t antonymOf(Session *session, const ThesSlot *only, const char *catName, std::string &antonym)
{
    char buffer[NameRecordSize];
    antonym.clear();
    for (const ThesSlot &slot : session->thes) {
        if (!Answers(slot, only))
            continue;
        int16_t found = slot.store->GetAntonym(catName, buffer, sizeof buffer);
        if (found < 0)
            return found;
        if (found > 0) {
            antonym = buffer;
            break;
        }
    }
    return 0;
}

// The meanings file line of catName: from the first slot whose file has one.
bool meaningLineOf(const Session *session, const ThesSlot *only, const char *catName, MeaningLine *line)
{
    for (const ThesSlot &slot : session->thes)
        if (Answers(slot, only) && MeaningNotes_Find(&slot.meanings, catName, line))
            return true;
    return false;
}

// The order of names for a word offered through forms (LEXOVA_ORDERMEANINGS's),
// and lines, the meanings file line of each name from every slot (begin nullptr
// for none); the number of own categories or -2.
int32_t useOrder(Session *session, const std::vector<MeaningForm> &forms, const std::vector<std::string> &names,
                 std::vector<MeaningLine> &lines, std::vector<int32_t> &order)
{
    std::vector<const char *> pointers;
    lines.assign(names.size(), MeaningLine{nullptr, nullptr});
    for (size_t i = 0; i < names.size(); ++i) {
        pointers.push_back(names[i].c_str());
        meaningLineOf(session, nullptr, pointers[i], &lines[i]);
    }
    order.assign(names.size(), 0);
    return WordForms_OrderMeanings(forms, pointers.data(), lines.data(), int32_t(names.size()), order.data());
}

// Adds the categories of the forms offered beside forms[0] (felt: feel) that names
// lacks; 0 or a store's negative code.
int32_t addOffered(Session *session, const std::vector<FoundForm> &forms, MergedList &list,
                   std::vector<std::string> &names)
{
    std::vector<std::string> more;
    for (size_t i = 1; i < forms.size(); ++i) {
        if (!Forms_Offered(forms, i))
            continue;
        if (int32_t r = list.Fill(session, &ThesStore::GetCategories, forms[i].form.c_str(), more))
            return r;
        for (const std::string &name : more)
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
    }
    return 0;
}

// The notes of key of a line ("gloss", "example", "label"): at most one for gloss.
std::vector<std::string> Notes(bool noted, MeaningLine line, const char *key)
{
    std::vector<std::string> notes;
    const char *text = nullptr;
    size_t length = 0;
    for (int nth = 0; noted && MeaningNotes_Field(line, key, nth, &text, &length) && length > 0; ++nth) {
        notes.emplace_back(text, length);
        if (std::strcmp(key, "gloss") == 0)
            break;
    }
    return notes;
}

// Where a category's words come in its line's reading order, found in one pass
// over the line: each word's position (LONG_MAX when the line does not list it)
// and the marks of its group.
class WordPlaces {
  public:
    void Find(const std::vector<std::string> &words, bool noted, MeaningLine line)
    {
        places.clear();
        for (const std::string &word : words)
            places.emplace(word, Place{});
        if (noted)
            MeaningNotes_VisitWords(line, placeWord, this);
    }
    // Its position and marks ("vulgar, derogatory").
    long Position(const std::string &word) const { return places.at(word).position; }
    std::string Marks(const std::string &word) const
    {
        const Place &place = places.at(word);
        std::string shown;
        for (size_t i = 0; i < place.marksLength; ++i)
            shown += place.marks[i] == '+' ? std::string(", ") : std::string(1, place.marks[i]);
        return shown;
    }

  private:
    struct Place {
        long position = LONG_MAX;
        const char *marks = nullptr;
        size_t marksLength = 0;
    };
    std::unordered_map<std::string_view, Place> places;

    // The first place the line lists a word of the category at is its place.
    static bool placeWord(void *context, const char *word, size_t length, long position, const char *marks,
                          size_t marksLength)
    {
        auto &places = static_cast<WordPlaces *>(context)->places;
        auto found = places.find(std::string_view(word, length));
        if (found != places.end() && found->second.position == LONG_MAX)
            found->second = {position, marks, marksLength};
        return false;
    }
};

// A category of the answer: its antonym, and when whole its notes and its words
// (without the form that answers) in reading order, each with its marks. line is
// the category's meanings file line from the slots that answer (begin nullptr for
// none).
int32_t putCategory(Session *session, const std::string &name, MeaningLine line, const std::string &form, bool whole,
                    MergedList &list, WordPlaces &wordPlaces, std::string &answer)
{
    std::vector<std::string> words;
    std::string antonym;
    int32_t r;
    if ((r = antonymOf(session, list.only, name.c_str(), antonym)) < 0)
        return r;
    if (!whole) {
        for (const char *field : {name.c_str(), antonym.c_str(), "", "0", "0", "0"})
            put(answer, field);
        return 0;
    }
    if ((r = list.Fill(session, &ThesStore::GetSynonyms, name.c_str(), words)) < 0)
        return r;
    bool noted = line.begin != nullptr;
    struct Placed {
        long position;
        std::string word, marks;
    };
    std::vector<Placed> placed;
    // Words the file does not list (added since) come after those it does.
    wordPlaces.Find(words, noted, line);
    for (const std::string &word : words)
        if (word != form)
            placed.push_back({wordPlaces.Position(word), word, wordPlaces.Marks(word)});
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed &a, const Placed &b) { return a.position < b.position; });
    std::vector<std::string> gloss = Notes(noted, line, "gloss"), examples = Notes(noted, line, "example"),
                             labels = Notes(noted, line, "label");
    put(answer, name);
    put(answer, antonym);
    put(answer, gloss.empty() ? "" : gloss[0]);
    for (const std::vector<std::string> *notes : {&examples, &labels}) {
        put(answer, notes->size());
        for (const std::string &note : *notes)
            put(answer, note);
    }
    put(answer, placed.size());
    for (const Placed &word : placed) {
        put(answer, word.word);
        put(answer, word.marks);
    }
    return 0;
}

// Appends the answer to word (a valid word) to answer, in the layout
// include/lexova.h gives; 0 or a negative code.
int32_t answerWord(Session *session, const char *word, int32_t flags, MergedList &list, std::string &answer)
{
    // A word's lookups are one sequence, so each file is examined once: begun
    // here for an exact lookup, by the form search otherwise.
    std::vector<FoundForm> forms;
    std::vector<std::string> names;
    int32_t r = 0;
    if (flags & LEXOVA_LOOKUP_EXACT) {
        for (const ThesSlot &slot : session->thes)
            if (slot.store)
                slot.store->StartLookupSequence();
        r = list.Fill(session, &ThesStore::GetCategories, word, names);
        if (r >= 0 && !names.empty())
            forms.push_back({word, FormAsTyped, ""});
    } else {
        r = WordForms_Find(session, word, forms);
        if (r >= 0 && !forms.empty())
            r = list.Fill(session, &ThesStore::GetCategories, forms[0].form.c_str(), names);
        if (r >= 0 && !forms.empty())
            r = addOffered(session, forms, list, names);
    }
    if (r < 0)
        return r;
    if (forms.empty()) {
        put(answer, "0");
        put(answer, "");
        for (int field = 0; field < 4; ++field)
            put(answer, "0");
        return 0;
    }
    const std::string &foundAs = forms[0].form;
    std::vector<int32_t> order;
    std::vector<MeaningLine> lines;
    int32_t own = useOrder(session, WordForms_Offered(forms, foundAs.c_str()), names, lines, order);
    if (own < 0)
        return own;
    size_t given = flags & LEXOVA_LOOKUP_OWN ? size_t(own) : names.size();
    put(answer, size_t(forms[0].kind));
    put(answer, foundAs);
    put(answer, forms.size() - 1);
    for (size_t i = 1; i < forms.size(); ++i)
        put(answer, forms[i].form);
    put(answer, size_t(own));
    put(answer, names.size());
    put(answer, given);
    WordPlaces wordPlaces;
    for (size_t i = 0; i < given; ++i) {
        size_t at = size_t(order[i]);
        // The order reads every slot's lines; a lookup that names a slot tells of
        // that slot's alone.
        MeaningLine line = lines[at];
        if (list.only && !meaningLineOf(session, list.only, names[at].c_str(), &line))
            line = {nullptr, nullptr};
        if ((r = putCategory(session, names[at], line, foundAs, i == 0 || !(flags & LEXOVA_LOOKUP_FIRST_WORDS), list,
                             wordPlaces, answer)) < 0)
            return r;
    }
    return 0;
}

} // namespace

int32_t Lexova_LookUpWords(int16_t sid, const char *const *words, int32_t count, int32_t flags, char *buf,
                           int32_t size, int32_t *used)
{
    if (used)
        *used = 0;
    SessionHold hold(sid, "Lexova_LookUpWords");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    if (count < 0 || (count > 0 && !words) || !used || (size > 0 && !buf) || size < 0) {
        DebugLog("Lexova_LookUpWords: invalid word list or buffer");
        return LEXOVA_BAD_WORD_ERR;
    }
    // LEXOVA_LOOKUP_SLOT(thesId): that slot alone answers.
    const ThesSlot *only = nullptr;
    if (int slotBits = (flags >> 8) & 0xFF) {
        only = Session_Slot(session, slotBits - 1);
        if (!only) {
            DebugLog("Lexova_LookUpWords: invalid thesId: %ld", long(slotBits - 1));
            return LEXOVA_BAD_THES_ID_ERR;
        }
    }
    try {
        MergedList list(only);
        std::string answer;
        // Where in answer each word's answer lies: a word that comes again (running
        // text repeats "the" and "of") is answered as it was the first time.
        std::unordered_map<std::string_view, std::pair<size_t, size_t>> given;
        int32_t answered = 0;
        for (; answered < count; ++answered) {
            std::string one;
            const char *word = words[answered];
            auto earlier = word ? given.find(word) : given.end();
            if (earlier != given.end()) {
                one = answer.substr(earlier->second.first, earlier->second.second);
            } else if (!IsWellFormedWord(word)) {
                put(one, std::to_string(LEXOVA_BAD_WORD_ERR));
                put(one, "");
                for (int field = 0; field < 4; ++field)
                    put(one, "0");
            } else {
                int32_t r = answerWord(session, word, flags, list, one);
                if (r < 0)
                    return r;
            }
            if (answer.size() + one.size() > size_t(size)) {
                if (answered == 0)
                    *used = int32_t(one.size());
                break;
            }
            if (word && earlier == given.end())
                given.emplace(word, std::make_pair(answer.size(), one.size()));
            answer += one;
        }
        if (answered > 0) {
            std::memcpy(buf, answer.data(), answer.size());
            *used = int32_t(answer.size());
        }
        return answered;
    } catch (const std::bad_alloc &) {
        DebugLog("Lexova_LookUpWords: out of memory");
        return LEXOVA_OUT_OF_MEMORY_ERR;
    }
}
