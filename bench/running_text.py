#!/usr/bin/env python3
"""Running text through `lexova lookup - --json` beside libmythes with Hunspell's
stems (bench/mythes_stems.cpp, a word processor's lookup): the first 10,000 words
of Debian's licence texts (/usr/share/common-licenses: GPL-3, Apache-2.0, LGPL-2.1,
MPL-2.0), one a line, each side a whole process; the wall time of each (median of
five runs, sides taken in turn) and how many words each answers.

Usage: python3 bench/running_text.py [--build build] [--words 10000]
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

LICENCES = ["GPL-3", "Apache-2.0", "LGPL-2.1", "MPL-2.0"]
MYTHES = "/usr/share/mythes/th_en_US_v2"
HUNSPELL = "/usr/share/hunspell/en_US"


def running_words(count):
    """The words of the licence texts in reading order: runs of letters and
    apostrophes that begin with a letter."""
    words = []
    for name in LICENCES:
        with open(os.path.join("/usr/share/common-licenses", name), encoding="utf-8") as text:
            words += re.findall(r"[A-Za-z][A-Za-z']*", text.read())
    return words[:count]


def timed(command, input_path):
    """The wall time of command fed input_path, and its standard output."""
    with open(input_path, "rb") as given:
        started = time.perf_counter()
        done = subprocess.run(command, stdin=given, stdout=subprocess.PIPE, check=False)
        return time.perf_counter() - started, done.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--words", type=int, default=10000)
    args = parser.parse_args()
    words = running_words(args.words)
    peer = os.path.join(args.build, "bin", "mythes_stems")
    if not os.path.exists(peer) or not os.path.exists(MYTHES + ".dat") or not os.path.exists(HUNSPELL + ".dic"):
        sys.exit("running_text: needs " + peer + ", mythes-en-us and hunspell-en-us")
    ours_command = [os.path.join(args.build, "bin", "lexova"), "lookup", "-", "--json"]
    theirs_command = [peer, MYTHES + ".idx", MYTHES + ".dat", HUNSPELL + ".aff", HUNSPELL + ".dic"]
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as listed:
        listed.write("\n".join(words) + "\n")
    ours, theirs = [], []
    for _ in range(5):
        seconds, ours_out = timed(ours_command, listed.name)
        ours.append(seconds)
        seconds, theirs_out = timed(theirs_command, listed.name)
        theirs.append(seconds)
    os.unlink(listed.name)
    ours_found = sum(1 for line in ours_out.splitlines() if json.loads(line).get("categories"))
    theirs_found = sum(1 for line in theirs_out.splitlines() if line.split(b"\t")[1:2] != [b"-"])
    ours_time, theirs_time = statistics.median(ours), statistics.median(theirs)
    print(f"{len(words)} running words ({len(set(words))} distinct), load average {os.getloadavg()[0]:.1f}")
    print(f"lexova lookup - --json: {ours_time * 1000:.0f} ms, {ours_found} words answered")
    print(f"libmythes with Hunspell stems: {theirs_time * 1000:.0f} ms, {theirs_found} words answered")
    print(f"ratio: {ours_time / theirs_time:.2f}x the peer's time")


if __name__ == "__main__":
    main()
