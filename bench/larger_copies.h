// The English thesaurus copied several times, for the benchmarks that measure
// how the time of a call grows with the size of the file.
#pragma once

#include "lexova.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// The temporary folder of the program's own files, removed with them when it ends.
inline std::string ScratchFolder()
{
    static std::string folder = [] {
        static char made[] = "/tmp/lexova-bench-large-XXXXXX";
        if (!mkdtemp(made))
            std::exit(2);
        std::atexit([] {
            for (int copies = 2; copies <= 16; ++copies) {
                std::remove((std::string(made) + "/english-x" + std::to_string(copies) + ".txt").c_str());
                std::remove((std::string(made) + "/english-x" + std::to_string(copies) + ".tth").c_str());
                std::remove((std::string(made) + "/english-x" + std::to_string(copies) + ".tth.index").c_str());
            }
            rmdir(made);
        });
        return std::string(made);
    }();
    return folder;
}

// The text of the English thesaurus copied copies times: the first copy as it is,
// each other one with every name, antonym and word marked "~k" (cut to 31 bytes),
// so that every copy adds as many distinct words and categories; the categories
// of all copies in ascending order of name, as the compressor takes them.
inline std::string CopiedText(const std::string &binDir, int copies)
{
    std::ifstream in(binDir + "/../data/english.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    auto marked = [](std::string text, int copy) {
        if (copy == 0)
            return text;
        std::string mark = "~" + std::to_string(copy);
        if (text.size() + mark.size() > 31)
            text.resize(31 - mark.size());
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text + mark;
    };
    struct Category {
        std::string name; // std::string orders bytes as unsigned, as the thesaurus does
        std::string text; // its head line and word lines
    };
    std::vector<Category> categories;
    for (int copy = 0; copy < copies; ++copy) {
        for (const std::string &line : lines) {
            if (line.empty() || line[0] == '#' || (line[0] != ':' && categories.empty()))
                continue;
            if (line[0] == ':') {
                size_t slash = line.find(" /");
                std::string name = marked(line.substr(1, slash == std::string::npos ? std::string::npos : slash - 1), copy);
                std::string head = ":" + name;
                if (slash != std::string::npos)
                    head += " /" + marked(line.substr(slash + 2), copy);
                categories.push_back({name, head + "\n"});
                continue;
            }
            std::istringstream words(line);
            for (std::string word; std::getline(words, word, ',');) {
                size_t first = word.find_first_not_of(' ');
                if (first != std::string::npos)
                    categories.back().text += marked(word.substr(first), copy) + ", ";
            }
            categories.back().text += "\n";
        }
    }
    std::sort(categories.begin(), categories.end(),
              [](const Category &a, const Category &b) { return a.name < b.name; });
    std::string text;
    for (const Category &category : categories)
        text += category.text + "\n";
    return text;
}

// The English thesaurus of the build in binDir copied copies times (see
// CopiedText), compressed once per run with sourceDir's prefix and suffix tables:
// its path, or "" when it cannot be made.
inline std::string LargerEnglishThesaurus(const std::string &binDir, const std::string &sourceDir, int copies)
{
    static std::map<int, std::string> made;
    if (made.count(copies))
        return made[copies];
    std::string base = ScratchFolder() + "/english-x" + std::to_string(copies);
    std::ofstream(base + ".txt", std::ios::binary) << CopiedText(binDir, copies);
    int16_t sid = LEXOVA_OPENSESSION();
    bool ok = LEXOVA_COMPRESSINIT(sid, (base + ".tth").c_str(), (sourceDir + "/data/english.prefix").c_str(),
                                  (sourceDir + "/data/english.suffix").c_str()) == 0 &&
              LEXOVA_COMPRESSFILE(sid, (base + ".txt").c_str(), nullptr, 0, nullptr, 0) == 0 &&
              LEXOVA_COMPRESSEND(sid, nullptr, 0) == 0;
    LEXOVA_CLOSESESSION(sid);
    std::remove((base + ".txt").c_str());
    return made[copies] = ok ? base + ".tth" : "";
}

