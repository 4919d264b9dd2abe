// Words of the lexova language server's documents (tools/lexova/lspwords.h): a
// window of the text around the place is cut into graphemes by utf8proc, and the
// run of word graphemes there is taken, then its elided article left out.
#include "tools/lexova/lspwords.h"

#include "platform/utf8.h"

#include <algorithm>
#include <cctype>
#include <utf8proc.h>
#include <vector>

namespace {

// How far the window reaches on either side of the place, in bytes.
constexpr size_t Reach = 256;

// Elided articles and clitics, in lower case and without their apostrophe.
const char *const Elisions[] = {"l", "d", "qu", "j", "n", "s", "c", "m", "t", "dell", "all", "nell", "dall", "sull"};
// What follows the apostrophe of an English contraction ("t" after an n).
const char *const ContractionEnds[] = {"re", "ve", "ll", "d", "m", "s"};

const std::string TypographicApostrophe = "\xe2\x80\x99"; // ’

enum class Kind { Letter, Apostrophe, Hyphen, Other };

struct Grapheme {
    size_t begin, end;
    Kind kind;
};

// The code point at text[at] and its length; a byte that begins no UTF-8
// character is one, counted as a letter (of an 8-bit text).
size_t codePointAt(const std::string &text, size_t at, char32_t &c, bool &valid)
{
    size_t length = Utf8_Decode(text, at, c);
    valid = length > 0;
    return valid ? length : 1;
}

Kind kindOf(char32_t first, bool valid)
{
    if (!valid)
        return Kind::Letter;
    if (first == '\'' || first == 0x2019)
        return Kind::Apostrophe;
    if (first == '-')
        return Kind::Hyphen;
    switch (utf8proc_category(utf8proc_int32_t(first))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
        return Kind::Letter;
    default:
        return Kind::Other;
    }
}

// The start of the character that holds text[at] (at most 3 bytes back).
size_t characterStart(const std::string &text, size_t at)
{
    for (size_t back = 0; back <= 3 && back <= at; ++back) {
        char32_t c;
        size_t length = Utf8_Decode(text, at - back, c);
        if (length > back)
            return at - back;
    }
    return at;
}

// The graphemes of text[from, to): from a character's start, up to the first break
// at or after to.
std::vector<Grapheme> Graphemes(const std::string &text, size_t from, size_t to)
{
    std::vector<Grapheme> graphemes;
    utf8proc_int32_t state = 0;
    char32_t previous = 0;
    bool previousValid = false;
    for (size_t at = from; at < text.size();) {
        char32_t c;
        bool valid;
        size_t length = codePointAt(text, at, c, valid);
        bool joined = !graphemes.empty() && valid && previousValid &&
                      !utf8proc_grapheme_break_stateful(utf8proc_int32_t(previous), utf8proc_int32_t(c), &state);
        if (!joined) {
            if (at >= to)
                break;
            state = 0;
            graphemes.push_back({at, at + length, kindOf(c, valid)});
        } else {
            graphemes.back().end = at + length;
        }
        previous = c;
        previousValid = valid;
        at += length;
    }
    return graphemes;
}

std::string Lower(const std::string &text)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
    return lower;
}

// The end of an elided article or clitic that word (text[span]) begins with, or
// span.begin when it has none.
size_t afterElision(const std::string &text, ByteSpan span)
{
    std::string word = text.substr(span.begin, span.end - span.begin);
    size_t apostrophe = std::min(word.find('\''), word.find(TypographicApostrophe));
    if (apostrophe == std::string::npos)
        return span.begin;
    size_t after = apostrophe + (word[apostrophe] == '\'' ? 1 : TypographicApostrophe.size());
    std::string article = Lower(word.substr(0, apostrophe));
    for (const char *elision : Elisions)
        if (article == elision && after < word.size())
            return span.begin + after;
    return span.begin;
}

} // namespace

ByteSpan WordSpanAt(const std::string &text, size_t offset)
{
    offset = std::min(offset, text.size());
    size_t from = characterStart(text, offset > Reach ? offset - Reach : 0);
    std::vector<Grapheme> graphemes = Graphemes(text, from, std::min(text.size(), offset + Reach));
    // The grapheme offset is in, else the one that ends at it.
    size_t at = graphemes.size();
    for (size_t i = 0; i < graphemes.size(); ++i)
        if (graphemes[i].begin <= offset && offset < graphemes[i].end)
            at = i;
    if (at == graphemes.size() || graphemes[at].kind != Kind::Letter)
        for (size_t i = 0; i < graphemes.size(); ++i)
            if (graphemes[i].end == offset && graphemes[i].kind == Kind::Letter)
                at = i;
    if (at == graphemes.size() || graphemes[at].kind != Kind::Letter)
        return {};
    auto letter = [&](size_t i) { return i < graphemes.size() && graphemes[i].kind == Kind::Letter; };
    auto joiner = [&](size_t i) {
        return graphemes[i].kind == Kind::Apostrophe || graphemes[i].kind == Kind::Hyphen;
    };
    size_t first = at, last = at;
    while (first > 0 && (letter(first - 1) || (first > 1 && joiner(first - 1) && letter(first - 2))))
        first -= letter(first - 1) ? 1 : 2;
    while (letter(last + 1) || (last + 2 < graphemes.size() && joiner(last + 1) && letter(last + 2)))
        last += letter(last + 1) ? 1 : 2;
    ByteSpan word = {graphemes[first].begin, graphemes[last].end};
    word.begin = afterElision(text, word);
    return word;
}

bool IsContraction(const std::string &word)
{
    size_t plain = word.rfind('\''), typographic = word.rfind(TypographicApostrophe);
    size_t apostrophe = plain == std::string::npos                                  ? typographic
                        : typographic == std::string::npos || typographic < plain ? plain
                                                                                    : typographic;
    if (apostrophe == std::string::npos || apostrophe == 0)
        return false;
    std::string end = Lower(word.substr(apostrophe + (word[apostrophe] == '\'' ? 1 : TypographicApostrophe.size())));
    if (end == "t")
        return std::tolower(static_cast<unsigned char>(word[apostrophe - 1])) == 'n';
    return std::find(std::begin(ContractionEnds), std::end(ContractionEnds), end) != std::end(ContractionEnds);
}
