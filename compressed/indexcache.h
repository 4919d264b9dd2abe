// The shared index cache: the indexes of compressed thesauri that open handles
// hold, one per file as it is (the same bytes, the same tables), however many
// sessions have it open. An index is built outside every lock, published into the
// cache once whole, then only read, by any number of threads at once and without
// a lock; it is freed when its last reference goes. The cache's own lock guards
// only its lists and the reference counts (see compressed/indexcache.cpp).
#pragma once

#include "compressed/format.h"
#include "compressed/index.h"
#include "compressed/indexlayout.h"

#include <cstdint>

// Builds the index a caller of CThesIndexCache_Acquire asked for: the index, or
// nullptr with *outcome saying why not.
using CThesIndexBuilder = CThesIndex *(*)(void *context, CThesIndexOutcome *outcome);

// A reference to the index of the file that stamp, firstRecord and tables describe.
// A published one is handed out at once; while another thread builds the same
// one, the caller waits for that build and takes what it made, or, when it gave
// nothing, nullptr with its *outcome; else build(context) runs, with no lock
// held, and what it made is published. nullptr with *outcome when the build gave
// nothing. The reference is given back with CThesIndex_Release.
CThesIndex *CThesIndexCache_Acquire(const CThesFileStamp &stamp, uint32_t firstRecord, const CThesTables &tables,
                                    CThesIndexBuilder build, void *context, CThesIndexOutcome *outcome);

// For tests: watcher is called on the building thread as each build begins, with
// no lock held (nullptr: nothing is called).
void CThesIndexCache_WatchBuilds(void (*watcher)());
