// The compressor's working state inside a session. All zero in a new session,
// which means that no compression has been started.
#pragma once

struct ThesSqState {
    int started; // placeholder until the compressor lands
};
