#!/usr/bin/env python3
"""What a person sees first for common words, and which form answers inflected
words in other languages: figures for the README, not a test.

  english    the 2,000 commonest English words (WordNet's sense counts,
             cntlist.rev of Debian's wordnet-base: alphabetic lemmas, most
             counted first): the share whose first category in the dialog's
             order (the library's reading order, through the Python package, as
             the dialog asks for it) and in lexova lookup's order is an own
             meaning (named after the word) holding at least two other words.
  languages  German, French, Spanish, Polish and Russian (Debian's mythes-* and
             hunspell-* packages): each MyThes file imported and compressed,
             then 20 inflected or capitalised words looked up without --dict (the
             language guessed from the thesaurus); which form answered, the other
             forms named, and the first category.

usage: bench/forms_report.py BUILD_DIR [english|languages]...
"""

import collections
import json
import os
import re
import subprocess
import sys

WORDNET = "/usr/share/wordnet"
MYTHES = "/usr/share/mythes"

# Inflected or capitalised words of each language, and its MyThes file.
LANGUAGES = {
    "de": ("th_de_DE_v2.dat", ["Häuser", "Autos", "Frauen", "Kinder", "Bäume", "ging", "gegangen", "schönsten",
                               "größer", "Männer", "Büchern", "Straßen", "läuft", "sah", "Gut", "Schnell", "Hunde",
                               "Städte", "kleinere", "Wörter"]),
    "fr": ("th_fr_FR_v2.dat", ["allions", "maisons", "chevaux", "mangé", "finissons", "belles", "yeux", "Grand",
                               "allé", "Parle", "faisait", "prendrons", "petites", "voulu", "sommes", "journaux",
                               "venus", "heureuses", "Chat", "écrivit"]),
    "es": ("th_es_ES_v2.dat", ["casas", "hablamos", "comió", "niños", "mejores", "Grande", "fuimos", "tenía",
                               "ciudades", "dijeron", "pequeñas", "Libro", "hicimos", "puso", "árboles", "felices",
                               "corriendo", "vinieron", "mujeres", "Perro"]),
    "pl": ("th_pl_PL_v2.dat", ["domy", "kobiety", "dzieci", "poszedł", "lepszy", "Dom", "książki", "psy", "miałem",
                               "pięknego", "ludzie", "robiła", "miasta", "Kot", "oczy", "zrobił", "nowych", "drzewa",
                               "mówię", "Dobry"]),
    "ru": ("th_ru_RU_v2.dat", ["дома", "книги", "дети", "шёл", "лучше", "Дом", "женщины", "говорил", "красивая",
                               "города", "люди", "сделал", "Кошка", "глаза", "новые", "писала", "деревья",
                               "хорошего", "видел", "Вода"]),
}


def commonest_words(count=2000):
    """Alphabetic lemmas of cntlist.rev, by their summed sense counts, most first."""
    totals = collections.Counter()
    with open(os.path.join(WORDNET, "cntlist.rev"), encoding="utf-8") as lines:
        for line in lines:
            key, _sense, tagged = line.split()
            lemma = key.split("%")[0]
            if lemma.isalpha():
                totals[lemma] += int(tagged)
    return [word for word, _ in sorted(totals.items(), key=lambda item: (-item[1], item[0]))[:count]]


def offers(name, words, word):
    """True when the category is named after word and holds two words besides it."""
    return re.fullmatch(re.escape(word) + r"( [0-9]+)?\.[a-z]+", name) is not None and \
        len(set(words) - {word}) >= 2


def lexova(build, args, text=None):
    return subprocess.run([os.path.join(build, "bin", "lexova")] + args, input=text, capture_output=True,
                          text=True, check=False)


def english(build):
    sys.path.insert(0, os.path.join(build, "python"))
    import lexova as package
    thesaurus = os.path.join(build, "bin", "english.tth")
    words = commonest_words()
    dialog_good = 0
    with package.Session() as session:
        session.open(thesaurus)
        for word in words:
            answer = session.lookup(word)
            if answer and offers(answer[0].name, answer[0].words, answer.found_as):
                dialog_good += 1
    run = lexova(build, ["lookup", "-", "--json", "-t", thesaurus], "\n".join(words) + "\n")
    command_good = 0
    for line in run.stdout.splitlines():
        answer = json.loads(line)
        first = answer["categories"][0] if answer.get("categories") else None
        if first and first["group"] == "own" and offers(first["name"], first["words"], answer["found_as"]):
            command_good += 1
    print(f"English, {len(words)} commonest words of cntlist.rev, first category an own meaning "
          f"with at least two other words:")
    print(f"  dialog order (library's reading order, via the Python package): "
          f"{dialog_good} = {100 * dialog_good / len(words):.1f} %")
    print(f"  lexova lookup order: {command_good} = {100 * command_good / len(words):.1f} %")


def languages(build):
    work = os.path.join(build, "bench-forms")
    os.makedirs(work, exist_ok=True)
    for language, (source, words) in LANGUAGES.items():
        tth = os.path.join(work, language + ".tth")
        if not os.path.exists(tth):
            text = os.path.join(work, language + ".txt")
            for args in (["import", "mythes", os.path.join(MYTHES, source), text], ["compress", tth, text]):
                done = lexova(build, args)
                if done.returncode != 0:
                    sys.exit(f"lexova {' '.join(args)}: {done.stderr}")
        run = lexova(build, ["lookup", "-", "--json", "-t", tth], "\n".join(words) + "\n")
        answered = 0
        print(f"\n{language} ({source}), form language guessed from the thesaurus:")
        for line in run.stdout.splitlines():
            answer = json.loads(line)
            first = answer["categories"][0] if answer.get("categories") else None
            answered += 1 if first else 0
            others = answer.get("other_forms", [])
            print(f"  {answer['word']:<12} -> {answer['found_as'] or '-':<12} {answer['form'] or 'unknown':<11}"
                  f" {first['display'] + ': ' + ', '.join(first['words'][:4]) if first else ''}"
                  f"{'  (also: ' + ', '.join(others) + ')' if others else ''}")
        print(f"  answered: {answered} of {len(words)}")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    parts = sys.argv[2:] or ["english", "languages"]
    for part in parts:
        {"english": english, "languages": languages}[part](build)


if __name__ == "__main__":
    main()
