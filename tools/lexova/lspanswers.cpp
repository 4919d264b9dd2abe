// Hovers and offered words of the lexova language server (tools/lexova/lspanswers.h).
#include "tools/lexova/lspanswers.h"

#include "tools/lexova/lspdocument.h"

#include <algorithm>

namespace {

// text with the characters escaped that Markdown would read as emphasis, code,
// links, HTML or tables, so that a word shows as it is.
std::string markdownText(const std::string &text)
{
    std::string out;
    for (char c : text) {
        // The backslash is in the set itself, so one already in the text cannot cancel the escape
        // put after it: a\* comes out as a\\\*.
        if (std::string("\\`*_[]<>|~").find(c) != std::string::npos)
            out += '\\';
        out += c;
    }
    return out;
}

std::string joinedWords(const std::vector<std::string> &words)
{
    std::string out;
    for (const std::string &word : words)
        out += (out.empty() ? "" : ", ") + markdownText(word);
    return out;
}

} // namespace

std::string HoverMarkdown(const Answer &answer, size_t maxCategories)
{
    std::string markdown;
    if (answer.foundAs != answer.word)
        markdown += "*" + markdownText(answer.word) + "*: " + answer.form + " **" + markdownText(answer.foundAs) +
                    "**\n\n";
    // Taking the smaller number keeps the index inside categories and the subtraction for the
    // closing line from wrapping: 5 categories with a limit of 3 show 3 and report 2 more.
    size_t shown = std::min(maxCategories, answer.categories.size());
    for (size_t i = 0; i < shown; ++i) {
        const FoundCategory &category = answer.categories[i];
        // The two spaces before the newline are a Markdown hard line break; without them heading,
        // definition and words would run together on one line.
        markdown += "**" + markdownText(DisplayCategory(category.name)) + "**" +
                    (category.own ? "" : " (contains " + markdownText(answer.foundAs) + ")") + "  \n";
        // The meaning's labels and definition, where its meanings file gives them.
        std::string definition;
        for (const std::string &label : category.labels)
            definition += "(" + label + ") ";
        definition += category.gloss;
        if (!category.gloss.empty() || !category.labels.empty())
            markdown += "*" + markdownText(definition) + "*  \n";
        markdown += joinedWords(category.words);
        if (!category.antonym.empty())
            markdown += "  \nantonym: *" + markdownText(DisplayCategory(category.antonym)) + "*";
        markdown += "\n\n";
    }
    if (answer.categories.size() > shown)
        markdown += "(" + std::to_string(answer.categories.size() - shown) + " more categories: lexova lookup " +
                    markdownText(answer.foundAs) + ")\n";
    // Each category ends in a blank line that only separates it from the next, so the last one's
    // is cut. The empty test matters when nothing was written at all.
    while (!markdown.empty() && markdown.back() == '\n')
        markdown.pop_back();
    return markdown;
}

namespace {

// word of the category in the form and letter case of typed, as the library gives it.
std::string inTypedForm(int sid, const std::string &typed, const std::string &catName, const std::string &word)
{
    char replacement[64];
    // A negative result leaves the buffer unread, and InCaseOf then adapts the letter case only,
    // not the grammatical form.
    if (LEXOVA_REPLACEMENTFORM(int16_t(sid), typed.c_str(), catName.c_str(), word.c_str(), replacement,
                               int16_t(sizeof replacement)) < 0)
        return InCaseOf(typed, word);
    return replacement;
}

} // namespace

std::vector<Offer> Replacements(int sid, const Answer &answer, const std::string &typed, const OfferLimits &limits)
{
    // Decides which group the loop takes: with at least one own category the others are skipped,
    // with none every category passes the test.
    bool hasOwn = std::any_of(answer.categories.begin(), answer.categories.end(),
                              [](const FoundCategory &category) { return category.own; });
    std::vector<Offer> offers;
    // Holds words as the categories spell them, before inTypedForm changes them, so repeats must
    // be looked up by the raw word.
    std::vector<std::string> seen = {answer.foundAs, answer.word};
    size_t meanings = 0;
    for (const FoundCategory &category : answer.categories) {
        if (category.own != hasOwn || meanings == limits.meanings)
            continue;
        size_t fromThis = 0;
        for (const std::string &word : category.words) {
            if (offers.size() == limits.total)
                return offers;
            // Skipped repeats do not count here, since fromThis grows only when an offer is made.
            if (fromThis == limits.perMeaning)
                break;
            if (std::find(seen.begin(), seen.end(), word) != seen.end())
                continue;
            seen.push_back(word);
            offers.push_back({inTypedForm(sid, typed, category.name, word), DisplayCategory(category.name)});
            ++fromThis;
        }
        // A category whose words were all repeats uses up no meaning: with a limit of 2, a third
        // category still gets its turn after such a second one.
        meanings += fromThis > 0 ? 1 : 0;
    }
    return offers;
}
