"""Prints where, under the install prefix given as the argument, this python3 looks
for packages (Debian's python3: lib/python3/dist-packages under /usr,
lib/python3.X/dist-packages under /usr/local), relative to the prefix; nothing
when it searches no package folder under that prefix."""
import os
import sys

prefix = os.path.realpath(sys.argv[1])
for entry in sys.path:
    folder = os.path.realpath(entry)
    if os.path.basename(folder) in ("dist-packages", "site-packages") and folder.startswith(prefix + os.sep):
        print(os.path.relpath(folder, prefix))
        break
