// Documents of the lexova language server: the line index, positions in UTF-16
// code units or UTF-8 bytes, changes, words and their letter case
// (tools/lexova/lspdocument.h).
#include "tools/lexova/lspdocument.h"

#include "tools/lexova/lspreader.h"
#include "platform/utf8.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <locale.h>
#include <utility>
#include <wctype.h>

namespace {

locale_t utf8Locale()
{
    // Made once, on the first call, and kept for the life of the process, so letter case does not
    // depend on the locale the program runs in. It is null when newlocale fails, which callers
    // must check.
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return utf8;
}

// The text with each letter mapped by change (bytes that are not UTF-8 kept).
template <typename Change> std::string mapLetters(const std::string &text, Change change)
{
    std::string out;
    for (size_t at = 0; at < text.size();) {
        char32_t c;
        size_t length = Utf8_Decode(text, at, c);
        // change receives the offset in the source text, not in out; the two can drift apart when
        // a mapped letter takes a different number of bytes.
        if (length > 0)
            Utf8_Append(out, change(c, at));
        else
            out += text[at];
        // A length of 0 still moves on by one byte, or the loop would never end on invalid input.
        at += length ? length : 1;
    }
    return out;
}

// The length of the character at text[at]: a byte that begins no UTF-8 character
// is one.
size_t characterLength(const std::string &text, size_t at, char32_t &codePoint)
{
    size_t length = Utf8_Decode(text, at, codePoint);
    return length ? length : 1;
}

// Turns each NotUtf8Mark of text into U+FFFD (both three bytes long), adding the
// offset of each, plus base, to narrow.
std::string unmarked(std::string text, size_t base, std::vector<size_t> &narrow)
{
    // Equal lengths let the replacement happen in place without moving later offsets. A U+FFFD
    // that was already in the text is not recorded, and so keeps its full width of three in UTF-8.
    std::string mark, replacement;
    Utf8_Append(mark, NotUtf8Mark);
    Utf8_Append(replacement, 0xFFFD);
    // The search runs forward, so offsets are added in ascending order, which the binary search in
    // Width needs; those already in narrow must be smaller than base.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + mark.size())) {
        text.replace(at, mark.size(), replacement);
        narrow.push_back(base + at);
    }
    return text;
}

} // namespace

std::string InCaseOf(const std::string &word, const std::string &replacement)
{
    locale_t utf8 = utf8Locale();
    if (!utf8)
        return replacement;
    auto lower = [&](const std::string &text) {
        return mapLetters(text, [&](char32_t c, size_t) { return char32_t(towlower_l(wint_t(c), utf8)); });
    };
    auto upper = [&](const std::string &text) {
        return mapLetters(text, [&](char32_t c, size_t) { return char32_t(towupper_l(wint_t(c), utf8)); });
    };
    // A replacement that changes when lowered, such as Paris, has capitals of its own and is left
    // alone.
    if (lower(replacement) != replacement || word.empty())
        return replacement;
    std::string upperWord = upper(word);
    char32_t first;
    size_t firstLength = characterLength(word, 0, first);
    // Both comparisons are needed: a digit or a letter without case equals its own upper form, but
    // also its lower one, and is no capital.
    bool capitalFirst = upper(word.substr(0, firstLength)) == word.substr(0, firstLength) &&
                        lower(word.substr(0, firstLength)) != word.substr(0, firstLength);
    // Tested before capitalFirst, which all-capital words pass too. A single letter is left to
    // that later test: for I, the replacement myself becomes Myself, not MYSELF.
    if (upperWord == word && lower(word) != word && word.size() > firstLength)
        return upper(replacement);
    if (capitalFirst)
        return mapLetters(replacement, [&](char32_t c, size_t at) {
            return at == 0 ? char32_t(towupper_l(wint_t(c), utf8)) : c;
        });
    return replacement;
}

TextDocument::TextDocument(std::string text, long version) : version(version)
{
    // Going through Replace sets the text, the narrow offsets and the line index together, as
    // every other method expects them.
    Replace(std::move(text), version);
}

long TextDocument::Width(size_t at, size_t length, char32_t c, PositionEncoding encoding) const
{
    // Code points from 0x10000 up take a surrogate pair in UTF-16. A replaced byte needs no
    // special case here, as U+FFFD is one unit anyway.
    if (encoding == PositionEncoding::Utf16)
        return c >= 0x10000 ? 2 : 1;
    if (c == 0xFFFD && std::binary_search(narrow.begin(), narrow.end(), at))
        return 1;
    return long(length);
}

void TextDocument::IndexLines()
{
    // The first line starts at 0 even in an empty text, so lineStarts is never empty. For
    // "a\r\nb\n" the starts are 0, 3 and 5, the last being an empty line after the final newline.
    lineStarts.assign(1, 0);
    for (size_t at = 0; at < text.size(); ++at) {
        // Steps onto the \n so that the pair makes one line break instead of two.
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')
            ++at;
        if (text[at] == '\n' || text[at] == '\r')
            lineStarts.push_back(at + 1);
    }
}

size_t TextDocument::LineEnd(size_t line) const
{
    // The next line's start lies just past this line's break, so the break is peeled off from
    // there, \n before \r. The comparisons with the line's start keep an empty line from reaching
    // back into the one before.
    size_t end = line + 1 < lineStarts.size() ? lineStarts[line + 1] : text.size();
    if (end > lineStarts[line] && text[end - 1] == '\n')
        --end;
    if (end > lineStarts[line] && text[end - 1] == '\r')
        --end;
    return end;
}

bool TextDocument::Offset(const TextPosition &position, PositionEncoding encoding, size_t &offset,
                          std::string *problem) const
{
    // The negative test comes first because the cast to size_t would turn a negative line into a
    // huge one.
    if (position.line < 0 || position.character < 0 || size_t(position.line) >= lineStarts.size()) {
        if (problem)
            *problem = "position " + std::to_string(position.line) + ":" + std::to_string(position.character) +
                       " is outside the document (" + std::to_string(lineStarts.size()) + " lines)";
        return false;
    }
    size_t at = lineStarts[size_t(position.line)], end = LineEnd(size_t(position.line));
    long units = 0;
    // Walks whole characters and adds up their widths. With a four-byte character at the line's
    // start, UTF-16 character 1 stays at byte 0 and character 2 gives byte 4; running out of line
    // leaves at on its end.
    while (at < end) {
        char32_t c;
        size_t length = characterLength(text, at, c);
        long width = Width(at, length, c, encoding);
        // A position inside a character (between the halves of a surrogate pair, or
        // among a character's bytes) means the character's start.
        if (units + width > position.character)
            break;
        units += width;
        at += length;
    }
    offset = at;
    return true;
}

TextPosition TextDocument::Position(size_t offset, PositionEncoding encoding) const
{
    size_t line = size_t(std::upper_bound(lineStarts.begin(), lineStarts.end(), offset) - lineStarts.begin()) - 1;
    TextPosition position;
    position.line = long(line);
    // An offset inside a character counts that character in full, so it gives the position after
    // it, whereas Offset rounds down to the character's start.
    for (size_t at = lineStarts[line]; at < offset && at < text.size();) {
        char32_t c;
        size_t length = characterLength(text, at, c);
        position.character += Width(at, length, c, encoding);
        at += length;
    }
    return position;
}

void TextDocument::Replace(std::string newText, long newVersion)
{
    // The old offsets belong to the old text and must go before unmarked adds new ones; the lines
    // are indexed last because that reads the new text.
    narrow.clear();
    text = unmarked(std::move(newText), 0, narrow);
    version = newVersion;
    IndexLines();
}

bool TextDocument::Change(TextPosition start, TextPosition end, std::string newText, long newVersion,
                          PositionEncoding encoding, std::string *mended)
{
    auto range = [](const TextPosition &from, const TextPosition &to) {
        return std::to_string(from.line) + ":" + std::to_string(from.character) + "-" + std::to_string(to.line) +
               ":" + std::to_string(to.character);
    };
    std::string given = range(start, end), note;
    auto offsetOf = [&](const TextPosition &position) {
        // Offset leaves its result untouched when it refuses a position, so this starting value
        // becomes the fallback.
        size_t offset = text.size();
        if (!Offset(position, encoding, offset, nullptr))
            note = "runs past the text's end (" + std::to_string(lineStarts.size()) + " lines): taken up to its end";
        return offset;
    };
    // Both ends are resolved against the old text and its line index, before anything is altered.
    size_t from = offsetOf(start), to = offsetOf(end);
    // The swap also protects the unsigned to - from below, which would wrap if the ends stayed
    // reversed.
    if (to < from) {
        std::swap(from, to);
        note = "ends before it starts: taken the other way round";
    }
    if (!note.empty() && mended)
        *mended = "the range " + given + " " + note;
    // The narrow replacements: those in the replaced bytes go, those after move.
    std::vector<size_t> kept;
    // kept is filled in three steps, before the range, inside the new text, after the range, so
    // that it stays ascending without a sort.
    for (size_t at : narrow)
        if (at < from)
            kept.push_back(at);
    // Passing from as the base turns offsets within newText into offsets in the whole document.
    newText = unmarked(std::move(newText), from, kept);
    for (size_t at : narrow)
        if (at >= to)
            kept.push_back(at + newText.size() - (to - from));
    narrow = std::move(kept);
    text.replace(from, to - from, newText);
    version = newVersion;
    // Every line start after the edit may have moved, so the index is rebuilt from the whole text
    // once the replacement is in.
    IndexLines();
    return note.empty();
}
