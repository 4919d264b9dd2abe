#!/usr/bin/env python3
"""Derives the English prefix and suffix tables of the compressor from the word
statistics of WordNet's index files (Debian package wordnet-base).

Each lemma is weighted by the number of its synsets, which is how often it is
stored in a thesaurus made of WordNet's synsets. Entries are chosen greedily by
the bytes they save under the encoder's rules: a prefix code replaces the
beginning of a word (primary codes are one byte, extended ones two), a suffix
code replaces the word's longest matching ending together with the zero tail
byte that a word without a suffix needs, and the first byte after an absent
prefix is always a literal. The 31 prefixes and 29 suffixes that save most take
the one-byte codes. The encoder takes the first prefix in table order, so every
prefix stands before any shorter prefix it begins with, and an extended prefix
that begins with a primary one (which would never be reached) is not chosen.

Usage: derive_affix_tables.py [wordnet folder] [output folder]
"""
import heapq
import os
import sys
from collections import defaultdict

PRIMARY_PREFIXES, EXTENDED = 31, 256
PRIMARY_SUFFIXES = 29
MAX_ENTRY = 6
MIN_USES = 20


def read_words(folder):
    weights = defaultdict(int)
    for part in ("noun", "verb", "adj", "adv"):
        with open(os.path.join(folder, "index." + part), encoding="latin-1") as index:
            for line in index:
                if line.startswith(" "):
                    continue
                fields = line.split()
                lemma = fields[0].replace("_", " ")
                if 1 < len(lemma) <= 31 and lemma[0].isascii() and lemma[0].isalpha():
                    weights[lemma] += int(fields[2])
    return weights


def greedy(candidates, weights, count, saving, allowed=lambda entry: True):
    """Chooses up to count entries by lazy greedy gain. candidates maps an entry to
    the words it applies to; each word keeps the length of its best entry so far,
    and an entry gains on a word only where it is longer than that."""
    best = defaultdict(int)
    chosen = []

    def gain(entry):
        length = len(entry)
        return sum(weights[w] * (saving(length) - saving(best[w]))
                   for w in candidates[entry] if length > best[w])

    heap = [(-gain(e), e) for e in candidates if allowed(e)]
    heapq.heapify(heap)
    while heap and len(chosen) < count:
        negative, entry = heapq.heappop(heap)
        fresh = gain(entry)
        if fresh <= 0:
            continue
        if heap and fresh < -heap[0][0]:
            heapq.heappush(heap, (-fresh, entry))
            continue
        chosen.append((entry, fresh))
        for w in candidates[entry]:
            best[w] = max(best[w], len(entry))
    return chosen


def prefix_table(weights):
    candidates = defaultdict(list)
    for word in weights:
        for length in range(2, min(MAX_ENTRY, len(word)) + 1):
            candidates[word[:length]].append(word)
    candidates = {e: ws for e, ws in candidates.items() if len(ws) >= MIN_USES}
    # One-byte codes first: a prefix of length L saves L - 1 bytes.
    primary = [e for e, _ in greedy(candidates, weights, PRIMARY_PREFIXES, lambda n: max(n - 1, 0))]
    shadowed = lambda e: any(e.startswith(p) for p in primary)
    # The rest save L - 2 with a two-byte code, on words no primary entry takes.
    rest = {e: [w for w in ws if not shadowed(w[:MAX_ENTRY])] for e, ws in candidates.items()
            if not shadowed(e)}
    extended = [e for e, _ in greedy(rest, weights, EXTENDED, lambda n: max(n - 2, 0))]
    # First match in table order: longer entries before the shorter ones they begin with.
    return sorted(primary, key=lambda e: -len(e)), sorted(extended, key=lambda e: -len(e))


def suffix_table(weights):
    candidates = defaultdict(list)
    for word in weights:
        # The first byte of a word is never part of its suffix.
        for length in range(1, min(MAX_ENTRY, len(word) - 1) + 1):
            candidates[word[-length:]].append(word)
    candidates = {e: ws for e, ws in candidates.items() if len(ws) >= MIN_USES}
    chosen = greedy(candidates, weights, PRIMARY_SUFFIXES + EXTENDED, lambda n: n)
    # The most used take the one-byte codes (a suffix saves L bytes there, L - 1 else).
    uses = {e: sum(weights[w] for w in candidates[e]) for e, _ in chosen}
    ranked = sorted((e for e, _ in chosen), key=lambda e: (-uses[e] * len(e), e))
    return ranked[:PRIMARY_SUFFIXES], ranked[PRIMARY_SUFFIXES:]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/wordnet"
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.dirname(os.path.abspath(__file__))
    weights = read_words(folder)
    primary, extended = prefix_table(weights)
    with open(os.path.join(out, "english.prefix"), "w") as table:
        table.write("".join(e + "\n" for e in primary + extended))
    primary, extended = suffix_table(weights)
    with open(os.path.join(out, "english.suffix"), "w") as table:
        table.write("".join(e + "\n" for e in primary + extended))
    print("%d words; prefix and suffix tables written to %s" % (len(weights), out))


if __name__ == "__main__":
    main()
