#!/usr/bin/env python3
"""Inflected words of German, French and Spanish: which entry answers them first,
Lexova beside libmythes with Hunspell's stems. Figures for the README, not a test.

For each language, Debian's MyThes thesaurus (mythes-de, mythes-fr, mythes-es) is
imported with `lexova import mythes` and compressed; 20 common inflected words
are looked up with `lexova lookup --json --dict LANG` (Hunspell's dictionaries of
hunspell-de-de, hunspell-fr, hunspell-es). A word is right when the first
category shown is a meaning of its base form (the word of the category's name is
the base form the table gives, letter case aside), wrong when it is another
word's, unknown when nothing is shown. The peer (bench/mythes_stems, built beside bench_peers) looks
the same word up in the same MyThes file as typed, then as each of Hunspell's
stems, then in lower case, and is graded on the entry that answered. A language whose
packages are not installed is skipped, and said so.

usage: bench/forms_languages.py BUILD_DIR
"""

import json
import os
import re
import subprocess
import sys

MYTHES = "/usr/share/mythes"
HUNSPELL = "/usr/share/hunspell"

# Each language: its MyThes file, its Hunspell dictionary, and (inflected word,
# base form) pairs: plurals, comparatives, past tenses and participles, persons.
LANGUAGES = {
    "German": ("th_de_DE_v2", "de_DE", [
        ("Häuser", "Haus"), ("Frauen", "Frau"), ("Bäume", "Baum"), ("Männer", "Mann"), ("Augen", "Auge"),
        ("Gärten", "Garten"), ("Übungen", "Übung"), ("Städte", "Stadt"), ("Bücher", "Buch"), ("Straßen", "Straße"),
        ("kleine", "klein"), ("größer", "groß"), ("schönsten", "schön"), ("fährt", "fahren"), ("ging", "gehen"),
        ("sah", "sehen"), ("gegangen", "gehen"), ("läuft", "laufen"), ("sprach", "sprechen"), ("gab", "geben"),
    ]),
    "French": ("th_fr_FR_v2", "fr_FR", [
        ("maisons", "maison"), ("chevaux", "cheval"), ("yeux", "œil"), ("mangé", "manger"), ("finissons", "finir"),
        ("belles", "beau"), ("allé", "aller"), ("faisait", "faire"), ("prendrons", "prendre"), ("petites", "petit"),
        ("voulu", "vouloir"), ("sommes", "être"), ("journaux", "journal"), ("venus", "venir"),
        ("heureuses", "heureux"), ("écrivit", "écrire"), ("allions", "aller"), ("parlent", "parler"),
        ("grands", "grand"), ("villes", "ville"),
    ]),
    "Spanish": ("th_es_ES_v2", "es_ES", [
        ("casas", "casa"), ("hablamos", "hablar"), ("comió", "comer"), ("niños", "niño"), ("mejores", "mejor"),
        ("tenía", "tener"), ("ciudades", "ciudad"), ("dijeron", "decir"), ("pequeñas", "pequeño"),
        ("hicimos", "hacer"), ("puso", "poner"), ("árboles", "árbol"), ("felices", "feliz"), ("corriendo", "correr"),
        ("vinieron", "venir"), ("mujeres", "mujer"), ("vidas", "vida"), ("libros", "libro"), ("quiero", "querer"),
        ("grandes", "grande"),
    ]),
}


def run(args, text=None):
    return subprocess.run(args, input=text, capture_output=True, text=True, check=False)


def thesaurus(build, source):
    """The compressed import of a MyThes file, made once under BUILD_DIR."""
    work = os.path.join(build, "bench-forms")
    os.makedirs(work, exist_ok=True)
    tth = os.path.join(work, source + ".tth")
    if not os.path.exists(tth):
        text = os.path.join(work, source + ".txt")
        lexova = os.path.join(build, "bin", "lexova")
        for args in (["import", "mythes", os.path.join(MYTHES, source + ".dat"), text], ["compress", tth, text]):
            done = run([lexova] + args)
            if done.returncode != 0:
                sys.exit(f"lexova {' '.join(args)}: {done.stderr}")
    return tth


def named_word(category):
    """The word a category is named after: "Haus 2." gives Haus."""
    return re.sub(r"( [0-9]+)?\.[^.]*$", "", category)


def lexova_answers(build, tth, dictionary, words):
    done = run([os.path.join(build, "bin", "lexova"), "lookup", "-", "--json", "-t", tth, "--dict", dictionary],
               "\n".join(words) + "\n")
    answers = {}
    for line in done.stdout.splitlines():
        answer = json.loads(line)
        first = answer["categories"][0]["name"] if answer.get("categories") else None
        answers[answer["word"]] = named_word(first) if first else None
    return answers


def peer_answers(build, source, dictionary, words):
    done = run([os.path.join(build, "bin", "mythes_stems"), os.path.join(MYTHES, source + ".idx"),
                os.path.join(MYTHES, source + ".dat"), os.path.join(HUNSPELL, dictionary + ".aff"),
                os.path.join(HUNSPELL, dictionary + ".dic")], "\n".join(words) + "\n")
    if done.returncode != 0:
        sys.exit(f"mythes_stems: {done.stderr}")
    answers = {}
    for line in done.stdout.splitlines():
        word, entry = line.split("\t")[:2]
        answers[word] = None if entry == "-" else entry
    return answers


def grade(answer, base):
    # Letter case is not counted: MyThes looks its keys up in any case.
    return "unknown" if answer is None else "right" if answer.casefold() == base.casefold() else "wrong"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    if not os.path.exists(os.path.join(build, "bin", "mythes_stems")):
        sys.exit("no bin/mythes_stems: it is built with bench_peers (libmythes-dev, libhunspell-dev)")
    totals = []
    for language, (source, dictionary, pairs) in LANGUAGES.items():
        needed = [os.path.join(MYTHES, source + ".dat"), os.path.join(HUNSPELL, dictionary + ".dic")]
        missing = [path for path in needed if not os.path.exists(path)]
        if missing:
            print(f"\n{language}: skipped, not installed: {', '.join(missing)}")
            continue
        words = [word for word, _ in pairs]
        ours = lexova_answers(build, thesaurus(build, source), dictionary, words)
        peer = peer_answers(build, source, dictionary, words)
        print(f"\n{language} ({source}, Hunspell {dictionary}):\n")
        print("| word | base form | Lexova's first meaning | | libmythes + Hunspell stems | |")
        print("|---|---|---|---|---|---|")
        counts = {"Lexova": {"right": 0, "wrong": 0, "unknown": 0}, "peer": {"right": 0, "wrong": 0, "unknown": 0}}
        for word, base in pairs:
            a, b = grade(ours.get(word), base), grade(peer.get(word), base)
            counts["Lexova"][a] += 1
            counts["peer"][b] += 1
            print(f"| {word} | {base} | {ours.get(word) or '-'} | {a} | {peer.get(word) or '-'} | {b} |")
        totals.append((language, counts))
    print("\n| language | Lexova right / wrong / unknown | libmythes + Hunspell right / wrong / unknown |")
    print("|---|---|---|")
    for language, counts in totals:
        ours, peer = counts["Lexova"], counts["peer"]
        print(f"| {language} | {ours['right']} / {ours['wrong']} / {ours['unknown']} | "
              f"{peer['right']} / {peer['wrong']} / {peer['unknown']} |")


if __name__ == "__main__":
    main()
