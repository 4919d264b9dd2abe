#!/usr/bin/env python3
"""What a reader finds for the commonest English words in a thesaurus: for the
2,000 alphabetic lemmas WordNet's tagged texts count most often (cntlist.rev of
Debian's wordnet-base, counts summed over a lemma's senses), how many categories
hold each word (median, 99th percentile, largest) and the share whose first
category in `lexova lookup`'s order (own meanings first) is one of the word's
own meanings with at least two words besides the word itself.

Usage: python3 bench/english_meanings.py [-n 2000] [--lexova build/bin/lexova]
                                         [--show WORD]... THESAURUS.tth...
Each thesaurus is measured alone; one line of figures per file.
"""
import argparse
import json
import re
import statistics
import subprocess
import sys

CNTLIST = "/usr/share/wordnet/cntlist.rev"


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
    parser.add_argument("--show", action="append", default=[], help="also print a word's categories")
    args = parser.parse_args()
    words = commonest_words(args.n)
    print(f"{len(words)} commonest alphabetic lemmas of {CNTLIST}")
    print("thesaurus | well answered | categories per word: median, 99th percentile, largest (word)")
    for thesaurus in args.thesauri:
        found = answers(args.lexova, thesaurus, words)
        counts = {w: len(found[w].get("categories") or []) if w in found else 0 for w in words}
        good = sum(1 for w in words if w in found and well_answered(found[w]))
        largest = max(words, key=lambda w: counts[w])
        print(f"{thesaurus} | {100.0 * good / len(words):.1f} % | "
              f"{statistics.median(counts.values()):g}, {percentile(counts.values(), 0.99)}, "
              f"{counts[largest]} ({largest})")
        for word in args.show:
            answer = answers(args.lexova, thesaurus, [word]).get(word, {})
            shown = answer.get("categories") or []
            print(f"  {word}: {len(shown)} categories; first: "
                  + (f"{shown[0]['display']}: {', '.join(shown[0]['words'])}" if shown else "none"))


if __name__ == "__main__":
    main()
