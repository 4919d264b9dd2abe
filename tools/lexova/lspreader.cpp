// The language server's reader (tools/lexova/lspreader.h). The framer keeps one
// buffer with a read position: a header block's end is searched from where the
// last search stopped, a body is copied out once, and the bytes before the read
// position are dropped only when they are more than half the buffer, so that a
// flood of messages costs time in proportion to its size.
#include "tools/lexova/lspreader.h"

#include "platform/utf8.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// What every client writes first in a header block; after a broken header the
// framer drops bytes up to its next occurrence.
constexpr char LengthField[] = "Content-Length:";
constexpr size_t LengthFieldSize = sizeof LengthField - 1;

std::string trimmed(const std::string &text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The Content-Length of a header block: 1 and the length when there is one usable
// field, 0 (a problem) when there is none or it is no number, 2 when there are
// several (length is the first's; equal says whether they all agree).
int contentLength(const std::string &header, size_t &length, bool &equal, std::string &problem)
{
    int found = 0;
    equal = true;
    for (size_t start = 0; start < header.size();) {
        size_t end = std::min(header.find('\n', start), header.size());
        std::string line = header.substr(start, end - start);
        start = end + 1;
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = trimmed(line.substr(0, colon));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
        if (name != "content-length")
            continue;
        std::string value = trimmed(line.substr(colon + 1));
        if (!value.empty() && value.back() == '\r')
            value = trimmed(value.substr(0, value.size() - 1));
        if (value.empty() || value.size() > 12 || value.find_first_not_of("0123456789") != std::string::npos) {
            problem = "Content-Length is not a number: '" + value + "'";
            return 0;
        }
        size_t number = std::stoull(value);
        if (found > 0 && number != length)
            equal = false;
        if (found == 0)
            length = number;
        ++found;
    }
    if (found == 0)
        problem = "a header block without Content-Length";
    if (found > 1)
        problem = "a header block with " + std::to_string(found) + " Content-Length fields";
    return std::min(found, 2);
}

int hexValue(const std::string &text, size_t at)
{
    if (at + 4 > text.size())
        return -1;
    int value = 0;
    for (size_t k = at; k < at + 4; ++k) {
        char c = text[k];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

bool isHighSurrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Copies the escape at body[at] (a backslash inside a string) to clean, an escaped
// lone surrogate as \ufffd; the number of bytes taken.
size_t copyEscape(const std::string &body, size_t at, std::string &clean)
{
    int unit = at + 1 < body.size() && body[at + 1] == 'u' ? hexValue(body, at + 2) : -1;
    if (isHighSurrogate(unit) && at + 12 <= body.size() && body.compare(at + 6, 2, "\\u") == 0 &&
        isLowSurrogate(hexValue(body, at + 8))) {
        clean.append(body, at, 12);
        return 12;
    }
    if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
        clean += "\\ufffd";
        return 6;
    }
    size_t taken = std::min<size_t>(2, body.size() - at);
    clean.append(body, at, taken);
    return taken;
}

} // namespace

void MessageFramer::Append(const char *bytes, size_t size)
{
    size_t dropped = std::min(skip, size);
    skip -= dropped;
    buffer.append(bytes + dropped, size - dropped);
}

void MessageFramer::DropSkipped()
{
    size_t dropped = std::min(skip, buffer.size() - start);
    if (dropped == 0)
        return;
    start += dropped;
    skip -= dropped;
    scanned = lineStart = start;
}

void MessageFramer::Compact()
{
    if (start == buffer.size()) {
        buffer.clear();
    } else if (start > (64u << 10) && start * 2 > buffer.size()) {
        buffer.erase(0, start);
    } else {
        return;
    }
    scanned -= std::min(scanned, start);
    lineStart -= std::min(lineStart, start);
    start = 0;
}

bool MessageFramer::Resynchronise()
{
    size_t from = std::max(start, scanned);
    size_t found = from < buffer.size() ? buffer.find(LengthField, from) : std::string::npos;
    if (found == std::string::npos) {
        // Keep a tail that may be the field's beginning.
        start = std::max(start, buffer.size() > LengthFieldSize ? buffer.size() - LengthFieldSize : 0);
        scanned = lineStart = start;
        Compact();
        return false;
    }
    start = scanned = lineStart = found;
    resync = false;
    return true;
}

MessageFramer::Result MessageFramer::HeaderEnded(size_t blockEnd, size_t bodyStart, std::string &problem)
{
    std::string header = buffer.substr(start, blockEnd - start);
    size_t length = 0;
    bool equal = true;
    int fields = contentLength(header, length, equal, problem);
    if (fields == 0) {
        // The block may hold the next message's header after bytes that are none.
        scanned = lineStart = start + 1;
        resync = true;
        return Broken;
    }
    start = scanned = lineStart = bodyStart;
    if (fields == 1 && length <= MaxMessageBytes) {
        bodyLength = length;
        inBody = true;
        return NeedMore;
    }
    if (fields == 1) {
        problem = "a message of " + std::to_string(length) + " bytes is larger than the server reads (" +
                  std::to_string(MaxMessageBytes) + ")";
        skip = length;
    } else if (fields == 2 && equal) {
        skip = length; // the body's end is known all the same
    } else {
        resync = true;
    }
    return Broken;
}

MessageFramer::Result MessageFramer::Next(std::string &body, std::string &problem)
{
    while (true) {
        DropSkipped();
        if (skip > 0)
            return NeedMore;
        if (resync && !Resynchronise())
            return NeedMore;
        if (inBody) {
            if (buffer.size() - start < bodyLength)
                return NeedMore;
            body.assign(buffer, start, bodyLength);
            start += bodyLength;
            scanned = lineStart = start;
            inBody = false;
            Compact();
            return Message;
        }
        bool ended = false;
        while (!ended && scanned < buffer.size()) {
            const void *found = std::memchr(buffer.data() + scanned, '\n', buffer.size() - scanned);
            if (!found) {
                scanned = buffer.size();
                break;
            }
            size_t newline = size_t(static_cast<const char *>(found) - buffer.data());
            size_t lineEnd = newline > lineStart && buffer[newline - 1] == '\r' ? newline - 1 : newline;
            scanned = newline + 1;
            if (scanned - start > MaxHeaderBytes)
                break;
            if (lineEnd > lineStart) {
                lineStart = scanned;
            } else if (lineStart == start) {
                start = lineStart = scanned; // blank lines between messages are passed over
            } else {
                ended = true;
                Result result = HeaderEnded(lineStart, scanned, problem);
                if (result == Broken)
                    return Broken;
            }
        }
        if (ended)
            continue;
        if (buffer.size() - start > MaxHeaderBytes) {
            problem = "a header block longer than " + std::to_string(MaxHeaderBytes) + " bytes";
            scanned = start + 1;
            resync = true;
            return Broken;
        }
        Compact();
        return NeedMore;
    }
}

bool ParseMessage(const std::string &body, Json &message, std::string &problem)
{
    std::string clean;
    clean.reserve(body.size());
    bool inString = false;
    size_t depth = 0;
    for (size_t at = 0; at < body.size();) {
        char c = body[at];
        if (static_cast<unsigned char>(c) >= 0x80) {
            char32_t codePoint;
            size_t length = Utf8_Decode(body, at, codePoint);
            if (length > 0)
                clean.append(body, at, length);
            else if (inString)
                Utf8_Append(clean, NotUtf8Mark);
            else
                clean += c; // not JSON either way: the parser says so
            at += length ? length : 1;
            continue;
        }
        if (inString && c == '\\') {
            at += copyEscape(body, at, clean);
            continue;
        }
        if (c == '"') {
            inString = !inString;
        } else if (!inString && (c == '[' || c == '{') && ++depth > MaxNesting) {
            problem = "the message nests arrays and objects deeper than " + std::to_string(MaxNesting);
            return false;
        } else if (!inString && (c == ']' || c == '}') && depth > 0) {
            --depth;
        }
        clean += c;
        ++at;
    }
    message = Json::parse(clean, nullptr, false);
    if (message.is_discarded()) {
        problem = "the message is not JSON";
        return false;
    }
    return true;
}
