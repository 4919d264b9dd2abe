// Layer: forms/ (word forms, below the engine; includes only base/ and platform/).
//
// Lower case, capitalised and base forms of words. English base forms come from
// forms/english.h, which needs no lock; a language's Hunspell dictionary is loaded
// once per process, when first asked, so that a batch of words pays for it once
// and a word found as typed not at all. One lock serialises the Hunspell handles,
// which are not safe for threads.
#include "forms/wordforms.h"

#include "forms/english.h"

#include "platform/hunspell.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <cwctype>
#include <locale.h>
#include <map>
#include <memory>
#include <mutex>


namespace {

// Adds form to forms unless it is word itself or already there.
void addForm(std::vector<std::string> &forms, const std::string &word, const std::string &form)
{
    if (!form.empty() && form != word && std::find(forms.begin(), forms.end(), form) == forms.end())
        forms.push_back(form);
}

// The word with each letter mapped by the case function: every letter of a UTF-8
// word, the ASCII letters of a word in another encoding.
locale_t utf8Locale()
{
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return utf8;
}

template <typename CaseOf>
std::string mapLetters(const std::string &word, CaseOf caseOf)
{
    locale_t utf8 = utf8Locale();
    std::vector<char32_t> points;
    std::string mapped;
    points.reserve(word.size());
    mapped.reserve(word.size());
    if (!Utf8_DecodeAll(word, points)) {
        for (size_t i = 0; i < word.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(word[i]);
            mapped += c < 0x80 ? char(caseOf(i, wint_t(c), locale_t(0))) : char(c);
        }
        return mapped;
    }
    for (size_t i = 0; i < points.size(); ++i)
        Utf8_Append(mapped, points[i] < 0x80 || utf8 ? char32_t(caseOf(i, wint_t(points[i]), utf8)) : points[i]);
    return mapped;
}

// A letter's case in locale (the C locale's ASCII rules when it is none).
wint_t Lower(wint_t c, locale_t locale) { return locale ? towlower_l(c, locale) : wint_t(std::tolower(int(c))); }
wint_t Upper(wint_t c, locale_t locale) { return locale ? towupper_l(c, locale) : wint_t(std::toupper(int(c))); }

} // namespace

std::string Forms_LowerCase(const std::string &word)
{
    return mapLetters(word, [](size_t, wint_t c, locale_t locale) { return Lower(c, locale); });
}

bool Forms_InitialIsUpper(const std::string &word)
{
    // An ASCII word is mapped by the UTF-8 locale's rules, which are ASCII's.
    if (utf8Locale() && std::all_of(word.begin(), word.end(), [](char c) { return (c & 0x80) == 0; }))
        return !word.empty() && word[0] >= 'A' && word[0] <= 'Z';
    std::string lower = Forms_LowerCase(word);
    size_t length = 1;
    while (length < word.size() && (static_cast<unsigned char>(word[length]) & 0xC0) == 0x80)
        ++length;
    return lower.compare(0, length, word, 0, length) != 0;
}

std::string Forms_Capitalized(const std::string &word)
{
    return mapLetters(word, [](size_t at, wint_t c, locale_t locale) {
        return at == 0 ? Upper(c, locale) : Lower(c, locale);
    });
}

std::string Forms_LetterCaseOf(const std::string &model, const std::string &text)
{
    auto upper = [](const std::string &word) {
        return mapLetters(word, [](size_t, wint_t c, locale_t locale) { return Upper(c, locale); });
    };
    std::string lower = Forms_LowerCase(model), capitalized = Forms_Capitalized(model);
    if (model == upper(model) && model != lower && model != capitalized)
        return upper(text);
    size_t initial = 1; // the first letter's bytes
    while (initial < model.size() && (static_cast<unsigned char>(model[initial]) & 0xC0) == 0x80)
        ++initial;
    if (lower.compare(0, initial, model, 0, initial) != 0)
        return mapLetters(text, [](size_t at, wint_t c, locale_t locale) { return at == 0 ? Upper(c, locale) : c; });
    return text;
}

namespace {

// True for a language that WordNet's English answers ("en", "en_US", "en_GB" ...).
bool isEnglish(const std::string &language)
{
    return language.rfind("en", 0) == 0 && language.find('/') == std::string::npos;
}

// The Hunspell dictionary of each language asked for, loaded once; the lock
// serialises every use of them.
std::mutex dictionariesLock;
std::map<std::string, std::unique_ptr<HunspellDictionary>> dictionaries;

// The dictionary of language; the caller holds dictionariesLock.
HunspellDictionary &dictionaryOf(const std::string &language)
{
    std::unique_ptr<HunspellDictionary> &dictionary = dictionaries[language];
    if (!dictionary)
        dictionary = std::make_unique<HunspellDictionary>(language);
    return *dictionary;
}

} // namespace

std::vector<std::string> Forms_BaseForms(const std::string &language, const std::string &word)
{
    std::vector<std::string> forms;
    if (isEnglish(language)) { // immutable once loaded: no lock
        for (const std::string &base : English_BaseForms(word))
            addForm(forms, word, base);
        return forms;
    }
    std::lock_guard<std::mutex> hold(dictionariesLock);
    return dictionaryOf(language).Stems(word);
}

std::vector<ClassedBaseForm> Forms_ClassedBaseForms(const std::string &language, const std::string &word)
{
    std::vector<ClassedBaseForm> classed;
    if (!isEnglish(language)) {
        for (const std::string &form : Forms_BaseForms(language, word))
            classed.push_back({form, ""});
        return classed;
    }
    for (const EnglishBaseForm &base : English_BaseFormsByClass(word))
        if (base.form != word)
            classed.push_back({base.form, base.wordClass});
    return classed;
}

bool Forms_LockFree(const std::string &language) { return isEnglish(language); }

std::string Forms_Missing(const std::string &language)
{
    if (isEnglish(language))
        return English_Missing();
    std::lock_guard<std::mutex> hold(dictionariesLock);
    return dictionaryOf(language).Missing();
}

std::string Forms_Replacement(const std::string &language, const std::string &typed, const std::string &base,
                              const std::string &wordClass, const std::string &synonym, bool &inflected)
{
    std::string form;
    if (!base.empty() && isEnglish(language)) {
        form = English_FormLike(typed, base, wordClass, synonym);
    } else if (!base.empty()) {
        std::lock_guard<std::mutex> hold(dictionariesLock);
        std::vector<std::string> generated = dictionaryOf(language).Generate(synonym, typed);
        form = generated.empty() ? "" : generated.front();
    }
    inflected = !form.empty() && form != synonym;
    return Forms_LetterCaseOf(typed, inflected ? form : synonym);
}
