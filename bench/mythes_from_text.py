#!/usr/bin/env python3
"""Writes a text thesaurus out as a MyThes data file and index, so that MyThes can
be timed on the same words and categories as Lexova.

Each distinct word of the text becomes an entry with one meaning per category
that holds it, in ascending order of category name (the order of Lexova's
GetFirst/GetNextCategory); a meaning is the category's word class and then all
its words, ascending and distinct (what Lexova's GetFirst/GetNextSynonym give):

    UTF-8
    word|2
    (adj)|glad|happy|word
    (n)|word|words

The index is MyThes's: the encoding, the number of entries, then "word|offset"
for each entry, sorted by bytes as th_gen_idx.pl sorts them.

Usage: python3 bench/mythes_from_text.py TEXT.txt OUT.dat OUT.idx
"""
import sys


def read_categories(path):
    """The categories of a text thesaurus: {name: sorted distinct words (bytes)}."""
    categories = {}
    words = None
    with open(path, "rb") as text:
        for line in text:
            line = line.rstrip(b"\r\n")
            if not line or line.startswith(b"#"):
                continue
            if line.startswith(b":"):
                name = line[1:].split(b" /", 1)[0]
                words = categories.setdefault(name, set())
                continue
            if words is None:
                continue
            for word in line.split(b","):
                word = word.strip(b" ")
                if word:
                    words.add(word)
    return {name: sorted(found) for name, found in categories.items()}


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, data_path, index_path = sys.argv[1:]
    categories = read_categories(source)
    meanings = {}  # word: the lines of its meanings, by category name
    for name in sorted(categories):
        members = categories[name]
        word_class = name.rsplit(b".", 1)[-1] if b"." in name else b""
        line = b"(" + word_class + b")|" + b"|".join(members) + b"\n"
        for word in members:
            meanings.setdefault(word, []).append(line)
    entries = sorted(meanings)
    offsets = []
    with open(data_path, "wb") as data:
        position = data.write(b"UTF-8\n")
        for word in entries:
            offsets.append(position)
            position += data.write(word + b"|" + str(len(meanings[word])).encode() + b"\n")
            for line in meanings[word]:
                position += data.write(line)
    with open(index_path, "wb") as index:
        index.write(b"UTF-8\n" + str(len(entries)).encode() + b"\n")
        for word, offset in zip(entries, offsets):
            index.write(word + b"|" + str(offset).encode() + b"\n")


if __name__ == "__main__":
    main()
