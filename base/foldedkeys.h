// Layer: base/ (see base/store.h).
//
// The words of a thesaurus by their folded letters (base/accents.h): a trie made
// once with a store's index, which says at once which words are one word but for
// accents and letter case (ecole: école), and which the ranking of suggestions
// walks instead of weighing every word. Flat arrays of fixed-size entries, so that
// the table can be written out and mapped as it is.
//
// Node 0 is the root (the empty key). Nodes are in depth-first order, each
// node's children ascending by letter: node n's first child is n + 1 and each
// node's subtree ends where its next sibling begins, at subtreeEnd[n] (a node
// whose subtree ends at n + 1 has no children). The words whose folded letters
// end at n are words[firstWord[n] .. firstWord[n + 1]). A word is kept as its
// place: the offset of its NUL-terminated text from texts, the store's own copy of
// its words.
#pragma once

#include "base/owners.h"

#include <cstdint>

// One array of the table: a block of its own when built, else a view into a
// stored copy (FoldedKeys_Point).
struct FoldedKeysArray {
    const uint32_t *start = nullptr;
    OwnedBlock<uint32_t> owned;
    const uint32_t *get() const { return start; }
};

struct FoldedKeys {
    const char *texts = nullptr;
    uint32_t nodeCount = 0;
    uint32_t wordCount = 0;
    FoldedKeysArray letters;    // nodeCount: the letter that leads to each node (0 for the root)
    FoldedKeysArray subtreeEnd; // nodeCount
    FoldedKeysArray firstWord;  // nodeCount + 1
    FoldedKeysArray words;      // wordCount places
};

const uint32_t FoldedKeys_None = UINT32_MAX;

// Makes keys the table of count words, the i-th being the text at texts + places[i]
// (each word once): true, or false when memory runs out (keys then empty).
bool FoldedKeys_Build(FoldedKeys *keys, const char *texts, const uint32_t *places, uint32_t count);

// The table as stored: its two counts, then its four arrays, every one of
// uint32_t in this machine's byte order. Pieces to write one after another, and
// their bytes in all.
struct FoldedKeysPiece {
    const void *start;
    uint64_t bytes;
};
const int FoldedKeysPieces = 5;
uint64_t FoldedKeys_Stored(const FoldedKeys &keys, uint32_t counts[2], FoldedKeysPiece pieces[FoldedKeysPieces]);

// Points keys at a stored table of bytes bytes (aligned to 4) whose words are
// places in texts, a store's words stream of textBytes bytes laid out as
// [length][text\0]...: true when its counts, the shape of its trie and every word's
// place hold, else false (keys then empty). The table is read in place, not copied.
bool FoldedKeys_Point(FoldedKeys *keys, const uint8_t *stored, uint64_t bytes, const char *texts, uint64_t textBytes);

// The node reached from node by letter, or FoldedKeys_None.
uint32_t FoldedKeys_Child(const FoldedKeys &keys, uint32_t node, char32_t letter);

// The node whose folded letters are word's, or FoldedKeys_None (also for a table
// never built).
uint32_t FoldedKeys_Find(const FoldedKeys &keys, const char *word);

// The text of the at-th word of the table (0 <= at < wordCount).
inline const char *FoldedKeys_Word(const FoldedKeys &keys, uint32_t at)
{
    return keys.texts + keys.words.get()[at];
}

// Bytes held by the table's arrays.
uint64_t FoldedKeys_Bytes(const FoldedKeys &keys);
