// Layer: engine/ holds sessions, thesaurus slots and the exports; it reaches the
// stores only through ThesStore (base/store.h), and engine/stores.cpp alone picks
// a store for a file. Includes run one way: dialogs, demo and tools -> host ->
// engine -> convert/ -> stores (compressed/, text/) -> base/ -> platform/.
//
// The session table: sixteen library-wide sessions, each with its result lists,
// its suggestions and sixteen thesaurus slots (a session's compression is kept by
// engine/compression.cpp, the one engine file that includes the compressor).
#pragma once

#include "base/sortedlist.h"
#include "base/store.h"
#include "base/suggestion.h"

#include <cstdint>

const int MaxSessions = 16;
const int MaxSlots = 16;

struct ThesSlot {
    ThesStore *store; // the open thesaurus, owned by the slot; nullptr when the slot is free
    int16_t modified; // 1 once an edit reached the store through this slot
};

struct Session {
    SortedList *catList; // category names last produced, or nullptr
    Suggestion suggestions[MaxSuggestions];
    uint16_t suggNext; // next suggestion to hand out
    SortedList *synList; // words last produced, or nullptr
    ThesSlot thes[MaxSlots];
};

// The session of sid, or nullptr when sid is outside 0..15 or its entry is empty.
Session *Session_Get(int sid);

// The slot of thesId in session, or nullptr when thesId is outside 0..15 or the slot
// is not in use.
ThesSlot *Session_Slot(Session *session, int thesId);

// Replaces *list by a new empty list of 32-byte names: 0, or -2 (the old list is
// released either way, so *list is then nullptr).
int Session_RenewList(SortedList **list);

// Copies the first (or next) record of list into buf, or empties buf: 1 or 0.
int16_t Session_HandOut(SortedList *list, char *buf, int16_t len, bool first);

// The session of sid, as Session_Get; when there is none, logs
// "<operation>: invalid sid: <sid>" first.
Session *Session_Find(int16_t sid, const char *operation);

// The GetNext/ReadNext frame over one of the session's lists: -3 for an invalid
// sid, -9 (logging "<operation>: <firstOperation> not called") when the list was
// never made, else the next record.
int16_t Session_Next(int16_t sid, SortedList *Session::*list, char *buf, int16_t len,
                     const char *operation, const char *firstOperation);
