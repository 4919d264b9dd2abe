// A session's compression, as the session table sees it: the compressor's state
// of each session is kept by engine/compression.cpp, so that only that file
// includes the compressor (convert/).
#pragma once

#include <cstdint>

// Abandons the compression of session sid if one is under way (its temporary file
// goes) and leaves the state as a new session finds it. The caller holds the
// session (SessionHold): each state is guarded by its session's lock.
void Compression_Abandon(int16_t sid);
