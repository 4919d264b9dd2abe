// The table of words by their folded letters (see foldedkeys.h).
//
// Built once per index: every word is folded, the words are put in the order of
// their folded letters (by a packed prefix of their first letters, then by all of
// them), and the trie is laid out in one pass over that order, each word adding
// the nodes for the letters it does not share with the word before it. Lookups
// descend one letter at a time along a node's children.
#include "base/foldedkeys.h"

#include "base/accents.h"

#include <algorithm>
#include <cstring>

namespace {

template <typename T> OwnedBlock<T> allocate(uint64_t count)
{
    if (count > SIZE_MAX / sizeof(T) / 2)
        return OwnedBlock<T>();
    return OwnedBlock<T>(static_cast<T *>(Lexova_Alloc(size_t(std::max<uint64_t>(count, 1)) * sizeof(T))));
}

// The folded letters of every word, one after another: word i's are
// letters[start[i] .. start[i + 1]).
struct FoldedWords {
    OwnedBlock<uint32_t> start;
    OwnedBlock<uint32_t> letters;

    uint32_t length(uint32_t word) const { return start.get()[word + 1] - start.get()[word]; }
    const uint32_t *of(uint32_t word) const { return letters.get() + start.get()[word]; }
};

bool foldAll(FoldedWords *folded, const char *texts, const uint32_t *places, uint32_t count)
{
    folded->start = allocate<uint32_t>(uint64_t(count) + 1);
    if (!folded->start)
        return false;
    char32_t letters[MaxFoldedLetters];
    uint64_t total = 0;
    for (uint32_t word = 0; word < count; ++word) {
        folded->start.get()[word] = uint32_t(total);
        total += uint64_t(Accents_Fold(texts + places[word], letters, MaxFoldedLetters));
        if (total > UINT32_MAX)
            return false;
    }
    folded->start.get()[count] = uint32_t(total);
    folded->letters = allocate<uint32_t>(total);
    if (!folded->letters)
        return false;
    // Folded a second time into place, rather than held at the most letters a word
    // can fold to.
    for (uint32_t word = 0; word < count; ++word) {
        int length = Accents_Fold(texts + places[word], letters, MaxFoldedLetters);
        std::copy(letters, letters + length, folded->letters.get() + folded->start.get()[word]);
    }
    return true;
}

// A word to be put in order: its first letters packed so that a smaller prefix
// means a word that comes first (ten letters of 12 bits, five to a half, each held
// at 0xFFF at most, no letter as 0), and its number.
struct Ordered {
    uint64_t prefix[2];
    uint32_t word;
};
const int HalfLetters = 5;
const int PrefixBits = 12;

uint64_t packed(const uint32_t *letters, uint32_t length, uint32_t from)
{
    uint64_t prefix = 0;
    for (uint32_t at = from; at < from + HalfLetters; ++at) {
        uint64_t letter = at < length ? std::min<uint64_t>(letters[at], (1u << PrefixBits) - 1) : 0;
        prefix = prefix << PrefixBits | letter;
    }
    return prefix;
}

// Whether a's letters come before b's (a prefix first); equal letters keep the
// words' own order.
bool foldedBefore(const FoldedWords &folded, const Ordered &a, const Ordered &b)
{
    if (a.prefix[0] != b.prefix[0])
        return a.prefix[0] < b.prefix[0];
    if (a.prefix[1] != b.prefix[1])
        return a.prefix[1] < b.prefix[1];
    const uint32_t *left = folded.of(a.word), *right = folded.of(b.word);
    uint32_t leftLength = folded.length(a.word), rightLength = folded.length(b.word);
    uint32_t common = std::min(leftLength, rightLength);
    for (uint32_t at = 0; at < common; ++at)
        if (left[at] != right[at])
            return left[at] < right[at];
    if (leftLength != rightLength)
        return leftLength < rightLength;
    return a.word < b.word;
}

uint32_t sharedLetters(const FoldedWords &folded, uint32_t word, uint32_t other)
{
    const uint32_t *letters = folded.of(word), *otherLetters = folded.of(other);
    uint32_t common = std::min(folded.length(word), folded.length(other));
    uint32_t shared = 0;
    while (shared < common && letters[shared] == otherLetters[shared])
        ++shared;
    return shared;
}

// The number of nodes: the root, and for each word in order the letters it does
// not share with the word before it.
uint64_t countNodes(const FoldedWords &folded, const Ordered *order, uint32_t count)
{
    uint64_t nodes = 1;
    for (uint32_t at = 0; at < count; ++at)
        nodes += folded.length(order[at].word) - (at > 0 ? sharedLetters(folded, order[at].word, order[at - 1].word) : 0);
    return nodes;
}

void adopt(FoldedKeysArray &array, OwnedBlock<uint32_t> block)
{
    array.start = block.get();
    array.owned = std::move(block);
}

// Whether the trie's shape keeps every walk inside the table: each subtree ends
// after its node and within its parent's, the words of the nodes ascend to
// wordCount, and each word's place is the text of an entry of texts.
bool shapeHolds(const FoldedKeys &keys, const char *texts, uint64_t textBytes)
{
    const uint32_t *subtreeEnd = keys.subtreeEnd.get(), *firstWord = keys.firstWord.get();
    if (keys.nodeCount == 0 || subtreeEnd[0] != keys.nodeCount || firstWord[0] != 0 ||
        firstWord[keys.nodeCount] != keys.wordCount)
        return false;
    uint32_t path[MaxFoldedLetters + 2];
    uint32_t depth = 0;
    path[0] = 0;
    for (uint32_t node = 1; node < keys.nodeCount; ++node) {
        while (depth > 0 && subtreeEnd[path[depth]] <= node)
            --depth;
        if (subtreeEnd[node] <= node || subtreeEnd[node] > subtreeEnd[path[depth]] || depth + 1 > MaxFoldedLetters)
            return false;
        path[++depth] = node;
    }
    for (uint32_t node = 1; node <= keys.nodeCount; ++node)
        if (firstWord[node] < firstWord[node - 1])
            return false;
    for (uint32_t at = 0; at < keys.wordCount; ++at) {
        uint32_t place = keys.words.get()[at];
        if (place == 0 || place >= textBytes)
            return false;
        uint8_t length = uint8_t(texts[place - 1]);
        if (uint64_t(place) + length >= textBytes || texts[place + length] != '\0')
            return false;
    }
    return true;
}

} // namespace

bool FoldedKeys_Build(FoldedKeys *keys, const char *texts, const uint32_t *places, uint32_t count)
{
    *keys = FoldedKeys();
    FoldedWords folded;
    OwnedBlock<Ordered> order = allocate<Ordered>(count);
    if (!order || !foldAll(&folded, texts, places, count))
        return false;
    for (uint32_t word = 0; word < count; ++word)
        order.get()[word] = {{packed(folded.of(word), folded.length(word), 0),
                              packed(folded.of(word), folded.length(word), HalfLetters)},
                             word};
    std::sort(order.get(), order.get() + count,
              [&folded](const Ordered &a, const Ordered &b) { return foldedBefore(folded, a, b); });
    uint64_t nodes = countNodes(folded, order.get(), count);
    if (nodes >= UINT32_MAX)
        return false;
    OwnedBlock<uint32_t> lettersBlock = allocate<uint32_t>(nodes), subtreeBlock = allocate<uint32_t>(nodes),
                         firstWordBlock = allocate<uint32_t>(nodes + 1), wordsBlock = allocate<uint32_t>(count);
    if (!lettersBlock || !subtreeBlock || !firstWordBlock || !wordsBlock)
        return false;
    // Written through these, read through the arrays' views.
    struct {
        uint32_t *get() const { return at; }
        uint32_t *at;
    } letters{lettersBlock.get()}, subtreeEnd{subtreeBlock.get()}, firstWord{firstWordBlock.get()},
        words{wordsBlock.get()};
    FoldedKeys built;
    built.texts = texts;
    built.nodeCount = uint32_t(nodes);
    built.wordCount = count;
    // The nodes on the way to the last word placed, by depth; a node's subtree
    // ends when a word no longer shares its letters. A node's words start where
    // the first word that has its letters is placed: a word that ends at the node
    // comes before every longer one.
    uint32_t path[MaxFoldedLetters + 1];
    uint32_t depth = 0, made = 1;
    path[0] = 0;
    letters.get()[0] = 0;
    firstWord.get()[0] = 0;
    for (uint32_t at = 0; at < count; ++at) {
        uint32_t word = order.get()[at].word;
        uint32_t length = folded.length(word);
        uint32_t shared = at > 0 ? sharedLetters(folded, word, order.get()[at - 1].word) : 0;
        for (; depth > shared; --depth)
            subtreeEnd.get()[path[depth]] = made;
        for (; depth < length; ++depth) {
            letters.get()[made] = folded.of(word)[depth];
            firstWord.get()[made] = at;
            path[depth + 1] = made++;
        }
        words.get()[at] = places[word];
    }
    for (; depth > 0; --depth)
        subtreeEnd.get()[path[depth]] = made;
    subtreeEnd.get()[0] = made;
    firstWord.get()[made] = count;
    adopt(built.letters, std::move(lettersBlock));
    adopt(built.subtreeEnd, std::move(subtreeBlock));
    adopt(built.firstWord, std::move(firstWordBlock));
    adopt(built.words, std::move(wordsBlock));
    *keys = std::move(built);
    return true;
}

uint32_t FoldedKeys_Child(const FoldedKeys &keys, uint32_t node, char32_t letter)
{
    const uint32_t end = keys.subtreeEnd.get()[node];
    for (uint32_t child = node + 1; child < end; child = keys.subtreeEnd.get()[child]) {
        if (keys.letters.get()[child] == uint32_t(letter))
            return child;
        if (keys.letters.get()[child] > uint32_t(letter))
            break;
    }
    return FoldedKeys_None;
}

uint32_t FoldedKeys_Find(const FoldedKeys &keys, const char *word)
{
    if (keys.nodeCount == 0 || !word)
        return FoldedKeys_None;
    char32_t letters[MaxFoldedLetters];
    int length = Accents_Fold(word, letters, MaxFoldedLetters);
    uint32_t node = 0;
    for (int at = 0; at < length && node != FoldedKeys_None; ++at)
        node = FoldedKeys_Child(keys, node, letters[at]);
    return node;
}

uint64_t FoldedKeys_Bytes(const FoldedKeys &keys)
{
    return keys.nodeCount == 0 ? 0 : (uint64_t(keys.nodeCount) * 3 + 1 + keys.wordCount) * sizeof(uint32_t);
}

uint64_t FoldedKeys_Stored(const FoldedKeys &keys, uint32_t counts[2], FoldedKeysPiece pieces[FoldedKeysPieces])
{
    counts[0] = keys.nodeCount;
    counts[1] = keys.wordCount;
    const uint64_t nodes = uint64_t(keys.nodeCount) * sizeof(uint32_t);
    pieces[0] = {counts, 2 * sizeof(uint32_t)};
    pieces[1] = {keys.letters.get(), nodes};
    pieces[2] = {keys.subtreeEnd.get(), nodes};
    pieces[3] = {keys.firstWord.get(), nodes + sizeof(uint32_t)};
    pieces[4] = {keys.words.get(), uint64_t(keys.wordCount) * sizeof(uint32_t)};
    uint64_t bytes = 0;
    for (int piece = 0; piece < FoldedKeysPieces; ++piece)
        bytes += pieces[piece].bytes;
    return bytes;
}

bool FoldedKeys_Point(FoldedKeys *keys, const uint8_t *stored, uint64_t bytes, const char *texts, uint64_t textBytes)
{
    *keys = FoldedKeys();
    if (bytes < 2 * sizeof(uint32_t) || reinterpret_cast<uintptr_t>(stored) % alignof(uint32_t) != 0)
        return false;
    const uint32_t *counts = reinterpret_cast<const uint32_t *>(stored);
    const uint64_t nodes = counts[0], words = counts[1];
    if (bytes != (2 + 3 * nodes + 1 + words) * sizeof(uint32_t))
        return false;
    FoldedKeys pointed;
    pointed.texts = texts;
    pointed.nodeCount = uint32_t(nodes);
    pointed.wordCount = uint32_t(words);
    pointed.letters.start = counts + 2;
    pointed.subtreeEnd.start = pointed.letters.start + nodes;
    pointed.firstWord.start = pointed.subtreeEnd.start + nodes;
    pointed.words.start = pointed.firstWord.start + nodes + 1;
    if (!shapeHolds(pointed, texts, textBytes))
        return false;
    *keys = std::move(pointed);
    return true;
}
