// The index against the scan on one open compressed thesaurus: every lookup and
// the suggestion offers, asked through the handle (its index when it has one) and
// through the scan functions, must give the same return values, the same lists,
// the same buffer bytes and the same log lines. Shared by the unit tests and the
// fuzz target.
#pragma once

#include "base/names.h"
#include "base/sortedlist.h"
#include "base/suggestion.h"
#include "compressed/reader.h"
#include "compressed/suggest.h"
#include "platform/debugger.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace differential {

// What one call gave: its code, what it filled in, and its log lines without
// their time stamps.
struct Outcome {
    long code = 0;
    std::vector<std::string> items;
    std::string log;
    bool operator==(const Outcome &other) const = default;
};

inline std::string describe(const Outcome &outcome)
{
    std::string text = "code " + std::to_string(outcome.code) + " [";
    for (const std::string &item : outcome.items)
        text += item + "|";
    return text + "] log: " + outcome.log;
}

// The messages of a capture, one per line, each without its "hh:mm:ss " stamp.
inline std::string messages(const std::string &captured)
{
    std::string all;
    for (size_t start = 0; start < captured.size();) {
        size_t end = captured.find('\n', start);
        if (end == std::string::npos)
            end = captured.size();
        std::string line = captured.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        all += line.substr(std::min<size_t>(9, line.size())) + "\n";
        start = end + 1;
    }
    return all;
}

inline std::vector<std::string> items(SortedList *list)
{
    std::vector<std::string> all;
    for (uint16_t at = 0; at < SortedList_Count(list); ++at)
        all.emplace_back(SortedList_At(list, at));
    return all;
}

// The records of a list joined in one text (lists can hold 2,032 records).
inline std::string joined(SortedList *list)
{
    std::string all;
    for (uint16_t at = 0; at < SortedList_Count(list); ++at)
        all.append(SortedList_At(list, at)).push_back('|');
    return all;
}

// The lists a lookup may be handed: empty; holding a few names; full to its
// block, so the next name must grow it; full to the 65,535-byte limit, so no new
// name fits.
const int listStates = 4;
inline SortedList *startList(int state)
{
    static SortedList *made[listStates] = {};
    if (!made[state]) {
        made[state] = SortedList_Create(NameRecordSize, CompareByName);
        const int fills[listStates] = {0, 3, 16, int(SortedListMaxBytes / NameRecordSize / 16 * 16)};
        int fill = fills[state];
        char name[NameRecordSize] = {};
        for (int at = 0; at < fill; ++at) { // ascending, so each lands at the end
            std::snprintf(name, sizeof name, "%c%05d", at < fill / 2 ? 'a' : '~', at);
            SortedList_Insert(made[state], name);
        }
    }
    return SortedList_Clone(made[state]);
}

template <typename Call> Outcome listCall(int state, Call call)
{
    SortedList *list = startList(state);
    Outcome outcome;
    {
        DebuggerCapture capture;
        outcome.code = call(list);
        outcome.log = messages(capture.text());
    }
    outcome.items.push_back(joined(list));
    SortedList_Free(list);
    return outcome;
}

template <typename Call> Outcome antonymCall(int16_t size, Call call)
{
    char buffer[40];
    std::memset(buffer, '#', sizeof buffer);
    Outcome outcome;
    DebuggerCapture capture;
    outcome.code = call(buffer, size);
    outcome.log = messages(capture.text());
    outcome.items.emplace_back(buffer, sizeof buffer);
    return outcome;
}

// A suggestion table to offer to: empty, or as the scan left it for start.
struct TableStart {
    Suggestion entries[MaxSuggestions] = {};
    uint16_t count = 0;
    uint16_t lowest = 0;
};

template <typename Call> Outcome suggestionCall(const TableStart &start, Call call)
{
    TableStart table = start;
    Outcome outcome;
    DebuggerCapture capture;
    outcome.code = call(table);
    outcome.log = messages(capture.text());
    for (uint16_t at = 0; at < table.count; ++at)
        outcome.items.push_back(std::string(table.entries[at].word) + "=" + std::to_string(table.entries[at].score));
    outcome.items.push_back("lowest=" + std::to_string(table.lowest));
    return outcome;
}

// How much of each kind to ask: suggestions and the list at its size limit cost
// more than the rest.
struct Effort {
    int suggestionProbes = 8;
    int fullListProbes = 4;
    int listStatesUsed = listStates - 1; // besides the full one
    int antonymSizes = 4;                // of 32, 6, 1 and 0 bytes
};

// Compares handle's answers with the scan's for every probe: "" when all agree,
// else the first difference.
inline std::string Compare(CThesHandle *handle, const std::vector<std::string> &probes, Effort effort = {})
{
    auto differs = [](const char *what, const std::string &probe, const Outcome &indexed, const Outcome &scanned) {
        return std::string(what) + " \"" + probe + "\": handle gave " + describe(indexed) + "; scan gave " +
               describe(scanned);
    };
    int probed = 0;
    for (const std::string &probe : probes) {
        const char *text = probe.c_str();
        for (int state = 0; state < listStates; ++state) {
            if (state == listStates - 1 ? probed >= effort.fullListProbes : state >= effort.listStatesUsed)
                continue;
            Outcome indexed = listCall(state, [&](SortedList *list) { return handle->GetCategories(text, list); });
            Outcome scanned =
                listCall(state, [&](SortedList *list) { return CThes_GetCategories(handle, text, list); });
            if (!(indexed == scanned))
                return differs("categories of", probe, indexed, scanned);
            indexed = listCall(state, [&](SortedList *list) { return handle->GetSynonyms(text, list); });
            scanned = listCall(state, [&](SortedList *list) { return CThes_GetSynonyms(handle, text, list); });
            if (!(indexed == scanned))
                return differs("words of", probe, indexed, scanned);
        }
        // The antonyms, then the words, of the categories the handle just gave: it
        // finds them where its category lookup left them.
        SortedList *listed = SortedList_CreateUnbounded(NameRecordSize, CompareByName);
        int32_t scannedCode = CThes_GetCategories(handle, text, listed);
        int32_t scannedHas = scannedCode < 0 ? scannedCode : SortedList_Count(listed) > 0 ? 1 : 0;
        if (handle->HasCategories(text) != scannedHas)
            return "has categories \"" + probe + "\": handle gave " + std::to_string(handle->HasCategories(text)) +
                   "; scan gave " + std::to_string(scannedHas);
        SortedList_Clear(listed);
        handle->GetCategories(text, listed);
        std::vector<std::string> names = items(listed);
        SortedList_Free(listed);
        names.resize(std::min<size_t>(names.size(), 8));
        for (const std::string &name : names) {
            Outcome indexed =
                antonymCall(32, [&](char *buf, int16_t n) { return handle->GetAntonym(name.c_str(), buf, n); });
            Outcome scanned =
                antonymCall(32, [&](char *buf, int16_t n) { return CThes_GetAntonym(handle, name.c_str(), buf, n); });
            if (!(indexed == scanned))
                return differs("antonym of listed", name, indexed, scanned);
        }
        for (const std::string &name : names) {
            Outcome indexed = listCall(0, [&](SortedList *list) { return handle->GetSynonyms(name.c_str(), list); });
            Outcome scanned = listCall(0, [&](SortedList *list) { return CThes_GetSynonyms(handle, name.c_str(), list); });
            if (!(indexed == scanned))
                return differs("words of listed", name, indexed, scanned);
        }
        const int16_t sizes[] = {32, 6, 1, 0};
        for (int16_t size : std::vector<int16_t>(sizes, sizes + effort.antonymSizes)) {
            Outcome indexed =
                antonymCall(size, [&](char *buf, int16_t n) { return handle->GetAntonym(text, buf, n); });
            Outcome scanned =
                antonymCall(size, [&](char *buf, int16_t n) { return CThes_GetAntonym(handle, text, buf, n); });
            if (!(indexed == scanned))
                return differs("antonym of", probe, indexed, scanned);
        }
        if (probed++ >= effort.suggestionProbes)
            continue;
        // An empty table, one that an earlier slot filled with offers for the same
        // word, and one that this file's scan filled (the same file in two slots).
        TableStart empty, earlier, again;
        for (const char *other : {"a", "ab", "abc", "b", "ba", "un", "zz", "ing", "ness", "anti", "re", "s", "q",
                                  "ab.n", "bb", "aa", "zab", "\xC3\xA9"})
            Sugg_Offer(other, Sugg_Score(text, other), earlier.entries, MaxSuggestions, &earlier.count,
                       &earlier.lowest);
        CThes_GetSuggestions(handle, text, again.entries, MaxSuggestions, &again.count, &again.lowest);
        for (const TableStart *start : {&empty, &earlier, &again}) {
            Outcome indexed = suggestionCall(*start, [&](TableStart &table) {
                SuggestionTable offered = {table.entries, MaxSuggestions, table.count, table.lowest};
                int16_t code = handle->GetSuggestions(text, &offered);
                table.count = offered.count;
                table.lowest = offered.lowest;
                return code;
            });
            Outcome scanned = suggestionCall(*start, [&](TableStart &table) {
                return CThes_GetSuggestions(handle, text, table.entries, MaxSuggestions, &table.count, &table.lowest);
            });
            if (!(indexed == scanned))
                return differs("suggestions for", probe, indexed, scanned);
        }
    }
    // The words handed to a visitor: the index's distinct words are the scan's.
    auto visited = [](auto visit) {
        std::set<std::string> words;
        WordVisitor collect = [](const char *word, void *into) {
            static_cast<std::set<std::string> *>(into)->insert(word);
        };
        int16_t code = visit(collect, &words);
        return std::make_pair(code, words);
    };
    auto indexedWords = visited([&](WordVisitor visit, void *into) { return handle->VisitWords(visit, into); });
    auto scannedWords = visited([&](WordVisitor visit, void *into) { return CThes_VisitWords(handle, visit, into); });
    if (indexedWords != scannedWords)
        return "visited words: handle gave " + std::to_string(indexedWords.second.size()) + " (code " +
               std::to_string(indexedWords.first) + "), scan gave " + std::to_string(scannedWords.second.size()) +
               " (code " + std::to_string(scannedWords.first) + ")";
    return "";
}

// What to ask a file for: every name, antonym and word the scan reads (up to
// limit texts), each also cut by one byte and with a byte added, then a few
// words of no record (empty, too long, high bytes).
inline std::vector<std::string> Probes(CThesHandle *handle, size_t limit = 1000)
{
    struct Gathered {
        CThesHandle *handle;
        std::vector<std::string> texts;
        size_t limit;
    } gathered{handle, {}, limit};
    CThesScanFailure failure;
    CThes_Scan(
        handle,
        [](CThesRecord *record, void *context) {
            Gathered *into = static_cast<Gathered *>(context);
            into->texts.emplace_back(record->name);
            if (record->hasAntonym)
                into->texts.emplace_back(record->antonym);
            SortedList *words = SortedList_Create(NameRecordSize, CompareByName);
            CThes_DecodeAllWords(into->handle, record->words, record->end, words);
            for (const std::string &word : items(words))
                into->texts.push_back(word);
            SortedList_Free(words);
            return into->texts.size() < into->limit ? 1 : 0;
        },
        &gathered, &failure);
    std::vector<std::string> probes;
    for (const std::string &text : gathered.texts) {
        probes.push_back(text);
        if (!text.empty())
            probes.push_back(text.substr(0, text.size() - 1));
        probes.push_back(text + "a");
    }
    for (const char *other : {"", "a", "zzzz", "\xC3\xA9t\xC3\xA9"})
        probes.emplace_back(other);
    probes.push_back(std::string(31, 'q'));
    probes.push_back(std::string(32, 'q'));
    return probes;
}

} // namespace differential
