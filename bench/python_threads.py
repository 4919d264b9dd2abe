#!/usr/bin/env python3
"""Python on threads: words looked up per second through Session.lookup_many, one
session per thread, on 1 thread and on 8, and the ratio of the two. Each thread
asks its own batches of bench/words.txt, bench/inflected.txt and
bench/misspellings.txt (words filed as typed, found by a base form, and found in
no form) over and over for the same wall time; the first batch of each session,
which maps the index and loads the morphology, is not timed. For comparison,
Session.lookup of one word per call on one thread.

ctypes lets go of the interpreter's lock during each call into the library, so
the threads run side by side while the library answers; the answers are turned
into Python objects under the lock, and that share is what keeps 8 threads from
8 times one. To show how the two shares scale, the same batches are also asked
of LEXOVA_LOOKUPWORDS alone, through ctypes, their answers left as bytes.

Usage: PYTHONPATH=build/python python3 bench/python_threads.py
           [--thesaurus build/bin/english.tth] [--batch 2000] [--seconds 3]
"""
import argparse
import ctypes
import pathlib
import threading
import time

import lexova

BENCH = pathlib.Path(__file__).resolve().parent


def first_fields(name):
    """The first field of each line of a file of the bench folder, but for comments."""
    lines = (BENCH / name).read_text(encoding="utf-8").splitlines()
    return [line.split()[0] for line in lines if line.strip() and not line.startswith("#")]


def batches(words, size, count):
    """count batches of size words each, every one starting elsewhere in words."""
    return [[words[(start * 7919 + i) % len(words)] for i in range(size)] for start in range(count)]


def library_alone(session, words):
    """A function answering words through LEXOVA_LOOKUPWORDS in session, as
    lookup_many's calls do, without turning the answers into Python objects: the
    number of words answered."""
    library = lexova._library.library()
    encoded = (ctypes.c_char_p * len(words))(*[word.encode() for word in words])
    buffer, used = ctypes.create_string_buffer(1 << 20), ctypes.c_int32()

    def answer():
        done = 0
        while done < len(words):
            rest = ctypes.cast(ctypes.byref(encoded, done * ctypes.sizeof(ctypes.c_char_p)),
                               ctypes.POINTER(ctypes.c_char_p))
            done += library.LEXOVA_LOOKUPWORDS(session._sid, rest, len(words) - done, 0, buffer, len(buffer),
                                               ctypes.byref(used))
        return done

    return answer


def run(thesaurus, threads, batch, seconds, alone=False):
    """Words answered per second by all threads together, lookup_many (or with
    alone, LEXOVA_LOOKUPWORDS only) on a session each."""
    words = first_fields("words.txt") + first_fields("inflected.txt") + first_fields("misspellings.txt")
    work = batches(words, batch, threads)
    sessions = [lexova.Session() for _ in range(threads)]
    for session, words_of_thread in zip(sessions, work):
        session.open(thesaurus)
        session.lookup_many(words_of_thread)
    asks = [library_alone(session, words_of_thread) if alone else
            (lambda session=session, words_of_thread=words_of_thread: len(session.lookup_many(words_of_thread)))
            for session, words_of_thread in zip(sessions, work)]
    answered = [0] * threads
    start = threading.Barrier(threads + 1)
    stop = threading.Event()

    def look_up(index):
        start.wait()
        while not stop.is_set():
            answered[index] += asks[index]()

    running = [threading.Thread(target=look_up, args=(index,)) for index in range(threads)]
    for thread in running:
        thread.start()
    start.wait()
    began = time.perf_counter()
    time.sleep(seconds)
    stop.set()
    for thread in running:
        thread.join()
    elapsed = time.perf_counter() - began
    for session in sessions:
        session.close()
    return sum(answered) / elapsed


def one_word_per_call(thesaurus, seconds):
    """Words per second through Session.lookup, one word per call, on one thread."""
    words = first_fields("words.txt") + first_fields("inflected.txt") + first_fields("misspellings.txt")
    with lexova.Session() as session:
        session.open(thesaurus)
        session.lookup_many(words)
        count, began = 0, time.perf_counter()
        while time.perf_counter() - began < seconds:
            for word in words[:200]:
                session.lookup(word)
            count += 200
        return count / (time.perf_counter() - began)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--thesaurus", default=str(BENCH.parent / "build" / "bin" / "english.tth"))
    parser.add_argument("--batch", type=int, default=2000, help="words per lookup_many call")
    parser.add_argument("--seconds", type=float, default=3.0, help="wall time of each measure")
    args = parser.parse_args()
    single = one_word_per_call(args.thesaurus, args.seconds)
    one = run(args.thesaurus, 1, args.batch, args.seconds)
    eight = run(args.thesaurus, 8, args.batch, args.seconds)
    bare_one = run(args.thesaurus, 1, args.batch, args.seconds, alone=True)
    bare_eight = run(args.thesaurus, 8, args.batch, args.seconds, alone=True)
    print(f"lookup, one word per call, 1 thread: {single:,.0f} words/s")
    print(f"lookup_many, batches of {args.batch}, 1 thread: {one:,.0f} words/s")
    print(f"lookup_many, batches of {args.batch}, 8 threads (a session each): {eight:,.0f} words/s")
    print(f"lookup_many, 8 threads / 1 thread: {eight / one:.2f}x")
    print(f"LEXOVA_LOOKUPWORDS alone, 1 thread: {bare_one:,.0f} words/s; 8 threads: {bare_eight:,.0f} words/s, "
          f"{bare_eight / bare_one:.2f}x")
    # What one word costs on one thread beside the library's share of it: the
    # rest is spent under the interpreter's lock, which only one thread holds.
    print(f"of a word's time on 1 thread, the library's calls: {one / bare_one:.0%}")


if __name__ == "__main__":
    main()
