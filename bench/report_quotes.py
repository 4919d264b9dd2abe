#!/usr/bin/env python3
"""Writes README.md's quotes of the reports: the lines between its two report
markers become ratios and shares read from docs/benchmarks.md, docs/start.md and
docs/suggestions.md, so that the README says what the last run of
bench/report.sh measured and no figure of its own. Fails, changing nothing, if a
report lacks a figure it quotes.

Usage: report_quotes.py [ROOT] (default: the repository this script is in)."""
import pathlib
import re
import sys

BEGIN = "<!-- bench/report.sh writes the lines from here to its end marker -->"
END = "<!-- end of bench/report.sh's lines -->"

# (report, the start of a table row's first cell or of a line, a pattern whose
# groups are the figures, the sentence they fill in).
QUOTES = [
    ("benchmarks.md", "| dialog lookup per word",
     r"\(([\d.]+)× MyThes th_en_US_v2's, ([\d.]+)× MyThes's on the same data\)",
     "the dialog's calls for a word take {1}× MyThes's lookup with all its synonyms "
     "on the same data ({0}× its lookup in its own English thesaurus, which lists "
     "a quarter of the synonyms)"),
    ("benchmarks.md", "| the same lookup beside MyThes",
     r"\(([\d.]+)× MyThes's on the same data",
     "listing every synonym of a word takes {0}× MyThes's time on the same data"),
    ("benchmarks.md", "| the same lookups on the English text copied",
     r"\(([\d.]+)× the 4 MB file's\)",
     "lookups on copies of english.tth 6 and 12 times its size take {0}× their "
     "time on english.tth"),
    ("benchmarks.md", "| resident growth of that start",
     r"\(([\d.]+)× MyThes's\)",
     "the start that builds the index in memory grows the resident set {0}× "
     "as much as MyThes's load"),
    ("benchmarks.md", "| category lookups per second",
     r"\(8 threads: ([\d.]+)× one;.*MyThes lookups:.*\(8 threads: ([\d.]+)× one;",
     "category lookups on 8 threads, a session each, run {0}× one thread "
     "(MyThes {1}×)"),
    ("benchmarks.md", "| dialog lookups per second",
     r"\(8 threads: ([\d.]+)× one;",
     "the dialog's calls on 8 threads run {0}× one thread"),
    ("benchmarks.md", "| suggestions per second",
     r"\(8 threads: ([\d.]+)× one;.*Hunspell:.*\(8 threads: ([\d.]+)× one;",
     "suggestions on 8 threads run {0}× one thread (Hunspell {1}×)"),
    ("start.md", "| `lexova lookup happy` as a whole process",
     r"\(([\d.]+)× wn's time\)",
     "`lexova lookup happy`, the whole process, takes {0}× the wall time of "
     "`wn happy -synsa`"),
    ("start.md", "| open and first lookup in a fresh process",
     r"\(([\d.]+)× MyThes's load\)",
     "a fresh process opens english.tth with its stored index and looks a word "
     "up in {0}× MyThes's load of the same data"),
    ("start.md", "| the same on the English thesaurus copied 12 times",
     r"\(([\d.]+)× MyThes's load\)",
     "on a copy of english.tth twelve times the size that start takes {0}× "
     "MyThes's load"),
    ("start.md", "| private memory a further process adds",
     r"\(([\d.]+)× MyThes's resident growth",
     "a further process adds {0}× MyThes's resident growth in private memory"),
    ("suggestions.md", "The ranked suggestions take",
     r"take ([\d.]+)× Hunspell's time per word; on the copy twelve times the size, ([\d.]+)×",
     "a ranked suggestion takes {0}× Hunspell's time, and {1}× its own on a copy "
     "of english.tth twelve times the size"),
    ("suggestions.md", "| the correction first |",
     r"^\| the correction first \| ([\d.]+) % \|[^|]*\|[^|]*\| ([\d.]+) % \|",
     "the ranked suggestions put the correction first for {0} % of 2,000 codespell "
     "misspellings (Hunspell {1} %)"),
    ("suggestions.md", "| the correction in the first five |",
     r"^\| the correction in the first five \| ([\d.]+) % \|[^|]*\|[^|]*\| ([\d.]+) % \|",
     "the correction is in their first five for {0} % (Hunspell {1} %)"),
    ("suggestions.md", "| the correction in the first sixteen |",
     r"^\| the correction in the first sixteen \| ([\d.]+) % \|[^|]*\|[^|]*\| ([\d.]+) % \|",
     "for the misspellings with a wrong first letter, the correction is in their "
     "first sixteen for {0} % (Hunspell {1} %)"),
]


def quote(docs, report, start, pattern, sentence):
    for line in (docs / report).read_text(encoding="utf-8").splitlines():
        if line.startswith(start):
            found = re.search(pattern, line)
            if found:
                said = sentence.format(*found.groups())
                return said[0].upper() + said[1:]
    raise SystemExit(f"report_quotes.py: docs/{report} has no figure for {start!r}")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    readme = root / "README.md"
    text = readme.read_text(encoding="utf-8")
    if text.count(BEGIN) != 1 or text.count(END) != 1 or text.index(BEGIN) > text.index(END):
        raise SystemExit("report_quotes.py: README.md needs one pair of report markers")
    lines = [f"- {quote(root / 'docs', *entry)}." for entry in QUOTES]
    head, rest = text.split(BEGIN)
    tail = rest.split(END)[1]
    readme.write_text(head + BEGIN + "\n" + "\n".join(lines) + "\n" + END + tail, encoding="utf-8")


if __name__ == "__main__":
    main()
