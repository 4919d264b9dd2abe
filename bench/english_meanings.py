#!/usr/bin/env python3
"""What a reader finds for the commonest English words in a thesaurus: for the
2,000 alphabetic lemmas WordNet's tagged texts count most often (cntlist.rev of
Debian's wordnet-base, counts summed over a lemma's senses), how many categories
hold each word (median, 99th percentile, largest) and the share whose first
category in `lexova lookup`'s order (own meanings first) is one of the word's
own meanings with at least two words besides the word itself.

Then the first category shown is judged against WordNet's own files, four ways:
  class   its class is the one WordNet's tag counts make dominant for the word;
  two     it holds at least two words besides the word, or every near synonym
          WordNet has where it has fewer;
  clean   none of its words is a narrower term (hyponym) of one of the word's
          senses of that class or a fellow satellite (another satellite of the
          head of one of its satellite senses), unless it is a near synonym too;
  near3   its first three words besides the word (as shown) are near synonyms:
          lemmas of one of the word's synsets of that class, of their similar or
          verb-group synsets, or of the generic terms of its first sense;
and all four together. With --costs, the meanings file beside each thesaurus:
its size, how many categories have a definition, and the batch lookup of the
2,000 words timed and its peak memory taken with and without it.

Usage: python3 bench/english_meanings.py [-n 2000] [--lexova build/bin/lexova]
                                         [--costs] [--show WORD]... THESAURUS.tth...
Each thesaurus is measured alone; one line of figures per file.
"""
import argparse
import json
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

WORDNET = "/usr/share/wordnet"
CNTLIST = WORDNET + "/cntlist.rev"
PARTS = {"n": "noun", "v": "verb", "adj": "adj", "adv": "adv"}
# cntlist.rev's sense keys: lemma%TYPE:..., 1 noun, 2 verb, 3 and 5 adjective, 4 adverb.
KEY_TYPES = {"1": "n", "2": "v", "3": "adj", "5": "adj", "4": "adv"}


def commonest_words(count, path=CNTLIST):
    """The count alphabetic lemmas with the highest summed sense counts."""
    totals = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            fields = line.split()
            if len(fields) != 3:
                continue
            lemma = fields[0].split("%", 1)[0]
            if re.fullmatch(r"[a-z]+", lemma):
                totals[lemma] = totals.get(lemma, 0) + int(fields[2])
    ranked = sorted(totals.items(), key=lambda item: (-item[1], item[0]))
    return [lemma for lemma, _ in ranked[:count]]


def shown(lemma):
    return lemma.split("(", 1)[0].replace("_", " ").lower()


class WordNet:
    """WordNet's data and index files: each synset's lemmas and pointers, each
    lemma's senses by class, and the class its tag counts make dominant."""

    def __init__(self, folder=WORDNET):
        self.synsets = {}  # (class, offset) -> (lemmas, pointers [(symbol, class, offset)], satellite)
        self.senses = {}   # (class, lemma) -> [offset, ...], most frequent first
        for label, part in PARTS.items():
            with open(f"{folder}/data.{part}", encoding="latin-1") as lines:
                for line in lines:
                    if line.startswith(" "):
                        continue
                    fields = line.split("|", 1)[0].split()
                    count = int(fields[3], 16)
                    lemmas = [shown(fields[4 + 2 * i]) for i in range(count)]
                    at = 4 + 2 * count
                    pointers = []
                    for i in range(int(fields[at])):
                        symbol, offset, pos = fields[at + 1 + 4 * i: at + 4 + 4 * i]
                        pointers.append((symbol, "adj" if pos in "as" else {"n": "n", "v": "v", "r": "adv"}[pos],
                                         int(offset)))
                    self.synsets[(label, int(fields[0]))] = (lemmas, pointers, fields[2] == "s")
            with open(f"{folder}/index.{part}", encoding="latin-1") as lines:
                for line in lines:
                    if line.startswith(" "):
                        continue
                    fields = line.split()
                    synsets, pointers = int(fields[2]), int(fields[3])
                    first = 4 + pointers + 2
                    self.senses[(label, shown(fields[0]))] = [int(o) for o in fields[first:first + synsets]]
        self.uses = {}  # lemma -> {class: count}
        with open(f"{folder}/cntlist.rev", encoding="latin-1") as lines:
            for line in lines:
                fields = line.split()
                if len(fields) != 3 or "%" not in fields[0]:
                    continue
                lemma, key = fields[0].split("%", 1)
                label = KEY_TYPES.get(key[:1])
                if label:
                    counts = self.uses.setdefault(shown(lemma), {})
                    counts[label] = counts.get(label, 0) + int(fields[2])

    def dominant_class(self, word):
        counts = self.uses.get(word, {})
        return max(counts, key=counts.get) if counts else None

    def lemmas(self, label, offset):
        return self.synsets.get((label, offset), ([], [], False))[0]

    def near_synonyms(self, word, label):
        """Lemmas of the word's synsets of the class, of their similar and
        verb-group synsets, and of the generic terms of its first sense."""
        near = set()
        senses = self.senses.get((label, word), [])
        for offset in senses:
            lemmas, pointers, _ = self.synsets[(label, offset)]
            near.update(lemmas)
            for symbol, part, target in pointers:
                if symbol in ("&", "$"):
                    near.update(self.lemmas(part, target))
        if senses:
            for symbol, part, target in self.synsets[(label, senses[0])][1]:
                if symbol in ("@", "@i"):
                    near.update(self.lemmas(part, target))
        near.discard(word)
        return near

    def narrower_or_fellows(self, word, label):
        """Hyponyms of the word's senses of the class, and the other satellites
        of the heads of its satellite senses."""
        far = set()
        for offset in self.senses.get((label, word), []):
            lemmas, pointers, satellite = self.synsets[(label, offset)]
            for symbol, part, target in pointers:
                if symbol in ("~", "~i"):
                    far.update(self.lemmas(part, target))
                if satellite and symbol == "&":
                    for fellow_symbol, fellow_part, fellow in self.synsets[(part, target)][1]:
                        if fellow_symbol == "&" and fellow != offset and self.synsets[(fellow_part, fellow)][2]:
                            far.update(self.lemmas(fellow_part, fellow))
        return far


def class_of(name):
    return name.rsplit(".", 1)[1] if "." in name else ""


def judged(wordnet, word, answer):
    """The four criteria for the first category of answer: a dict of booleans."""
    categories = answer.get("categories") or []
    if not categories:
        return {"class": False, "two": False, "clean": False, "near3": False}
    first = categories[0]
    label = class_of(first["name"])
    words = [w for w in first["words"] if w.lower() != word and w != answer.get("found_as")]
    lowered = [w.lower() for w in words]
    near = wordnet.near_synonyms(word, label) if label in PARTS else set()
    far = (wordnet.narrower_or_fellows(word, label) if label in PARTS else set()) - near
    first_three = lowered[:3]
    return {
        "class": label == wordnet.dominant_class(word),
        "two": len(words) >= 2 or (len(near) < 2 and near <= set(lowered)),
        "clean": not any(w in far for w in lowered),
        "near3": all(w in near for w in first_three) if first_three else not near,
    }


def costs(lexova, thesaurus, words):
    """The meanings file's size and what it costs a batch lookup of words: wall
    time (best of three) and peak resident memory, with and without it."""
    meanings = thesaurus + ".meanings"
    if not os.path.exists(meanings):
        return None
    folder = tempfile.mkdtemp()
    try:
        bare = os.path.join(folder, os.path.basename(thesaurus))
        shutil.copyfile(thesaurus, bare)
        measured = {}
        for name, path in (("with", thesaurus), ("without", bare)):
            best, peak = None, 0
            for _ in range(3):
                started = time.perf_counter()
                run = subprocess.run(["/usr/bin/time", "-f", "%M", lexova, "lookup", "-", "--json", "-t", path],
                                     input="\n".join(words) + "\n", capture_output=True, text=True,
                                     errors="surrogateescape")
                elapsed = time.perf_counter() - started
                best = elapsed if best is None else min(best, elapsed)
                peak = max(peak, int(run.stderr.strip().splitlines()[-1]))
            measured[name] = (best, peak)
    finally:
        shutil.rmtree(folder)
    with open(meanings, encoding="utf-8", errors="surrogateescape") as lines:
        lines.readline()
        entries = [line for line in lines if not line.startswith("#")]
    glossed = sum(1 for line in entries if "\tgloss=" in line)
    return {"size": os.path.getsize(meanings), "tth": os.path.getsize(thesaurus), "lines": len(entries),
            "glossed": glossed, **measured}


def answers(lexova, thesaurus, words):
    """lexova lookup's JSON answer for each word (in another form where the
    word as written has no category: "american" is American)."""
    run = subprocess.run([lexova, "lookup", "-", "--json", "-t", thesaurus],
                         input="\n".join(words) + "\n", capture_output=True, text=True,
                         errors="surrogateescape")
    if run.returncode == 2:
        sys.exit(f"lexova lookup failed on {thesaurus}: {run.stderr.strip()}")
    found = {}
    for line in run.stdout.splitlines():
        answer = json.loads(line)
        found[answer["word"]] = answer
    return found


def well_answered(answer):
    """The first category shown is the word's own and offers two more words."""
    categories = answer.get("categories") or []
    if not categories or categories[0]["group"] != "own":
        return False
    others = [w for w in categories[0]["words"] if w != answer["found_as"]]
    return len(others) >= 2


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("thesauri", nargs="+")
    parser.add_argument("-n", type=int, default=2000, help="how many words (default 2000)")
    parser.add_argument("--lexova", default="build/bin/lexova")
    parser.add_argument("--costs", action="store_true", help="also measure the meanings file's costs")
    parser.add_argument("--show", action="append", default=[], help="also print a word's categories")
    args = parser.parse_args()
    words = commonest_words(args.n)
    wordnet = WordNet()
    print(f"{len(words)} commonest alphabetic lemmas of {CNTLIST}")
    print("thesaurus | well answered | categories per word: median, 99th percentile, largest (word) | "
          "class | two words | no narrower or fellow | first three near | all four")
    for thesaurus in args.thesauri:
        found = answers(args.lexova, thesaurus, words)
        counts = {w: len(found[w].get("categories") or []) if w in found else 0 for w in words}
        good = sum(1 for w in words if w in found and well_answered(found[w]))
        largest = max(words, key=lambda w: counts[w])
        verdicts = [judged(wordnet, w, found.get(w, {})) for w in words]
        share = {k: 100.0 * sum(v[k] for v in verdicts) / len(words) for k in ("class", "two", "clean", "near3")}
        every = 100.0 * sum(all(v.values()) for v in verdicts) / len(words)
        print(f"{thesaurus} | {100.0 * good / len(words):.1f} % | "
              f"{statistics.median(counts.values()):g}, {percentile(counts.values(), 0.99)}, "
              f"{counts[largest]} ({largest}) | {share['class']:.1f} % | {share['two']:.1f} % | "
              f"{share['clean']:.1f} % | {share['near3']:.1f} % | {every:.1f} %")
        if args.costs:
            cost = costs(args.lexova, thesaurus, words)
            if cost:
                print(f"  meanings file {cost['size'] / 1e6:.2f} MB beside a {cost['tth'] / 1e6:.2f} MB .tth; "
                      f"{cost['glossed']} of {cost['lines']} lines with a definition; lookup of the "
                      f"{len(words)} words {cost['with'][0]:.2f} s with it, {cost['without'][0]:.2f} s without; "
                      f"peak memory {cost['with'][1] / 1024:.1f} MiB with it, "
                      f"{cost['without'][1] / 1024:.1f} MiB without")
        for word in args.show:
            answer = answers(args.lexova, thesaurus, [word]).get(word, {})
            shown_categories = answer.get("categories") or []
            print(f"  {word}: {len(shown_categories)} categories; first: "
                  + (f"{shown_categories[0]['display']}: {', '.join(shown_categories[0]['words'])}"
                     if shown_categories else "none") + f"; {judged(wordnet, word, answer)}")


if __name__ == "__main__":
    main()
