// The peer of bench/forms_languages.py: libmythes with Hunspell's stems, as a word
// processor looks a word up in a MyThes thesaurus. Each UTF-8 word of standard input
// is looked up as typed, then as each stem Hunspell gives for it, then in lower
// case; one line per word: the word, a tab, and the entry that answered ("-" for
// none), then a tab and the first meaning's first words.
//
// usage: mythes_stems IDX DAT AFF DIC < words
#include <hunspell.hxx>
#include <mythes.hxx>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cwctype>
#include <iconv.h>
#include <iostream>
#include <string>
#include <vector>

namespace {

// text converted from one encoding to another; "" when it cannot be.
std::string convert(const std::string &text, const std::string &from, const std::string &to)
{
    if (from == to)
        return text;
    iconv_t converter = iconv_open(to.c_str(), from.c_str());
    if (converter == iconv_t(-1))
        return "";
    std::string input = text;
    std::string output(text.size() * 4 + 4, '\0');
    char *in = input.data();
    char *out = output.data();
    size_t inLeft = input.size();
    size_t outLeft = output.size();
    size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (done == size_t(-1))
        return "";
    output.resize(output.size() - outLeft);
    return output;
}

// The UTF-8 word in lower case.
std::string lowerCase(const std::string &word)
{
    std::wstring wide(word.size() + 1, L'\0');
    size_t length = std::mbstowcs(wide.data(), word.c_str(), wide.size());
    if (length == size_t(-1))
        return word;
    wide.resize(length);
    for (wchar_t &c : wide)
        c = wchar_t(std::towlower(wint_t(c)));
    std::string lower(wide.size() * 4 + 1, '\0');
    lower.resize(std::wcstombs(lower.data(), wide.c_str(), lower.size()));
    return lower;
}

// The first words of the first meaning of key ("" when MyThes has no entry for it).
std::string firstMeaning(MyThes &thes, const std::string &key)
{
    std::string encoded = convert(key, "UTF-8", thes.get_th_encoding());
    if (encoded.empty())
        return "";
    mentry *meanings = nullptr;
    int count = thes.Lookup(encoded.c_str(), int(encoded.size()), &meanings);
    std::string words;
    for (int i = 0; i < count && i < 1; ++i)
        for (int j = 0; j < meanings[i].count && j < 4; ++j)
            words += (j ? ", " : "") + convert(meanings[i].psyns[j], thes.get_th_encoding(), "UTF-8");
    if (count > 0 && words.empty())
        words = " ";
    thes.CleanUpAfterLookup(&meanings, count);
    return words;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: mythes_stems IDX DAT AFF DIC < words\n");
        return 2;
    }
    std::setlocale(LC_ALL, "C.UTF-8");
    MyThes thes(argv[1], argv[2]);
    Hunspell hunspell(argv[3], argv[4]);
    std::string word;
    while (std::getline(std::cin, word)) {
        if (word.empty())
            continue;
        std::vector<std::string> keys = {word};
        for (const std::string &stem : hunspell.stem(word))
            keys.push_back(convert(stem, hunspell.get_dict_encoding(), "UTF-8"));
        keys.push_back(lowerCase(word));
        std::string answered = "-";
        std::string meaning;
        for (const std::string &key : keys)
            if (!(meaning = firstMeaning(thes, key)).empty()) {
                answered = key;
                break;
            }
        std::cout << word << '\t' << answered << '\t' << meaning << '\n';
    }
    return 0;
}
