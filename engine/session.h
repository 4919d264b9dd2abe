// Layer: engine/ holds sessions, thesaurus slots and the exports; it reaches the
// stores only through ThesStore (base/store.h), and engine/stores.cpp alone picks
// a store for a file. Includes run one way: dialogs, demo and tools -> engine ->
// convert/ -> stores (compressed/, text/) -> base/ -> platform/, and engine ->
// host/ (settings, client registry) -> base/.
//
// The session table: sixteen library-wide sessions, each with its result lists,
// its suggestions and sixteen thesaurus slots (a session's compression is kept by
// engine/compression.cpp, the one engine file that includes the compressor). A
// session is reached only through a SessionHold, which holds the session's own
// lock (the locking rules are written in engine/session.cpp).
#pragma once

#include "base/log.h"
#include "base/sortedlist.h"
#include "base/store.h"
#include "base/suggestion.h"
#include "forms/language.h"
#include "forms/meaningnotes.h"
#include "forms/ranking.h"
#include "host/settings.h"

#include <cstdint>

const int MaxSessions = 16;
const int MaxSlots = 16;

struct ThesSlot {
    ThesStore *store; // the open thesaurus, owned by the slot; nullptr when the slot is free
    int16_t modified; // 1 once an edit through this slot changed its store
    MeaningsFile meanings; // its meanings file, mapped; all zero when it has none
};

// The meanings-file line of the category asked about last (engine/meanings.cpp), so
// that a category's notes and marks, asked one after another, are searched once;
// good while thesauriChanges is what it was.
struct NotedLine {
    char name[32]; // "" when none was asked
    uint32_t changes;
    bool found;
    MeaningLine line;
};

// The forms of the word found last (engine/wordforms.cpp), so that a host's calls
// for one word (FINDFORM for each nth, ORDERMEANINGS, REPLACEMENTFORM) work them out
// once; good while thesauriChanges and the language are what they were.
const int MaxKeptForms = 8;
struct KeptForms {
    bool valid;
    uint32_t changes;
    char word[32];
    char language[MaxFormLanguage + 1];
    int16_t count;
    struct {
        char form[32];
        int16_t kind;
        char wordClass[8];
    } forms[MaxKeptForms];
};

struct Session {
    SortedList *catList; // category names last produced, or nullptr
    uint32_t catAsked;   // the place in catList behind the category last asked about
    Suggestion suggestions[MaxSuggestions];
    uint16_t suggNext; // next suggestion to hand out
    RankedSuggestion ranked[MaxRankedSuggestions]; // the ranked suggestions last made
    uint16_t rankedCount;
    uint16_t rankedNext; // next ranked suggestion to hand out
    SortedList *synList; // words last produced, or nullptr
    ThesSlot thes[MaxSlots];
    char formLanguage[MaxFormLanguage + 1]; // LEXOVA_SETFORMLANGUAGE's; "" for the default
    uint32_t thesauriChanges;               // bumped when a slot opens or closes, or a word is added or removed
    KeptFormLanguage keptFormLanguage;      // the language of base forms last worked out
    KeptSetting keptDictionary;             // the profile's Dictionary key, read again when the profile changes
    int16_t lastFailure;                    // the code of the last failed call, 0 when none failed
    LogNote lastFailureNote;                // what that call was told first (LEXOVA_GETLASTERROR)
    NotedLine noted;                        // the meanings line found last
    KeptForms keptForms;                    // the forms of the word found last
};

// A call's hold on one session: the session's own lock, taken for the lifetime of
// the object, so the calls on one session run one after another while calls on
// other sessions run beside them. session() is nullptr when sid is outside 0..15
// or names no open session; then "<operation>: invalid sid: <sid>" has been
// logged. What the session owns (its lists, slots, stores and compressor) is
// touched only through a hold.
class SessionHold {
  public:
    SessionHold(int16_t sid, const char *operation);
    ~SessionHold();
    SessionHold(const SessionHold &) = delete;
    SessionHold &operator=(const SessionHold &) = delete;

    Session *session() const { return held; }

  private:
    int entry; // -1 for an sid outside the table (nothing locked)
    Session *held;
};

// The slot of thesId in session, or nullptr when thesId is outside 0..15 or the slot
// is not in use.
ThesSlot *Session_Slot(Session *session, int thesId);

// Replaces *list by a new empty list of 32-byte names: 0, or -2 (the old list is
// released either way, so *list is then nullptr). A new list each time keeps every
// lookup's allocations, and their failures, the same whatever came before.
int Session_RenewList(SortedList **list);

// Copies the first (or next) record of list into buf, or empties buf: 1 or 0.
int16_t Session_HandOut(SortedList *list, char *buf, int16_t len, bool first);

// Copies word into buf and steps *next past it: 1; or empties buf when word is
// nullptr (nothing left to hand out): 0.
int16_t Session_HandOutWord(const char *word, uint16_t *next, char *buf, int16_t len);

// The GetNext frame over one of the session's suggestion tables: -3 for an invalid
// sid, else the word that nextWord names (nullptr when none is left) handed out.
int16_t Session_NextWord(int16_t sid, const char *(*nextWord)(const Session *), uint16_t Session::*next, char *buf,
                         int16_t len, const char *operation);

// The GetNext/ReadNext frame over one of the session's lists: -3 for an invalid
// sid, -9 (logging "<operation>: <firstOperation> not called") when the list was
// never made, else the next record.
int16_t Session_Next(int16_t sid, SortedList *Session::*list, char *buf, int16_t len,
                     const char *operation, const char *firstOperation);

// Keeps result, a negative code, and note as the last failure of session sid when
// it is open: true, or false (nothing kept) when it is not.
bool Session_KeepFailure(int16_t sid, int16_t result, const LogNote &note);

// Copies the last failure of session sid out: its code (0 when none failed), or -3
// for an sid that names no open session.
int16_t Session_LastFailure(int16_t sid, LogNote *note);

// Closes slot thesId of a held session, writing an edited thesaurus back first: 0,
// or the save's failure as -10 or -11 (logged). The slot is free afterwards
// whatever happens.
int16_t Session_CloseSlot(Session *session, int thesId);
