// The language server's reader: bytes from the client cut into message bodies by
// their Content-Length headers, and each body checked and parsed as JSON. Every
// input byte is looked at a bounded number of times (framing is linear in the
// input), a message too large is dropped as it arrives, and a body nesting deeper
// than the server reads is refused before it is parsed. Nothing the client sends
// makes the reader fail: a broken header or body is a problem to answer, and
// reading goes on.
#pragma once

#include "tools/lexova/json.h"

#include <cstddef>
#include <string>

// The largest header block, message and nesting of arrays and objects read.
constexpr size_t MaxHeaderBytes = 8192;
constexpr size_t MaxMessageBytes = 64u << 20;
constexpr size_t MaxNesting = 64;

// What a string of a parsed message holds in place of a byte that was not UTF-8
// (a noncharacter, which Unicode keeps for a program's internal use): the
// document takes it as U+FFFD that the client counts as one byte.
constexpr char32_t NotUtf8Mark = 0xFDD0;

class MessageFramer {
  public:
    enum Result { Message, Broken, NeedMore };

    // Adds bytes read from the client.
    void Append(const char *bytes, size_t size);
    // The next message's body (Message), or why the next header block or message
    // is unusable (Broken: framing goes on after it), or NeedMore when no whole
    // message is waiting.
    Result Next(std::string &body, std::string &problem);
    // True when bytes of an unfinished message are held.
    bool Holding() const { return start < buffer.size(); }

  private:
    std::string buffer;   // bytes not yet framed are buffer[start..]
    size_t start = 0;     // the first byte of the header block or body being read
    size_t scanned = 0;   // where the search for the header block's end goes on
    size_t lineStart = 0; // the header line the search is in
    size_t bodyLength = 0;
    bool inBody = false;  // the header block was read; the body is awaited
    size_t skip = 0;      // bytes of a refused message still to drop
    bool resync = false;  // after a header without a usable length: drop up to the next header

    Result HeaderEnded(size_t blockEnd, size_t bodyStart, std::string &problem);
    bool Resynchronise();
    void DropSkipped();
    void Compact();
};

// Parses a message body into message; false with why in problem when it nests
// deeper than MaxNesting or is not JSON. A byte that is not UTF-8 inside a string
// becomes NotUtf8Mark, and an escaped lone surrogate U+FFFD (one UTF-16 unit, as
// it was), so that a document with them opens.
bool ParseMessage(const std::string &body, Json &message, std::string &problem);
