// The integer constants the public header defines, read from include/lexova.h as
// a host's compiler would see their lines, for tests that hold a table of the tree
// against the header.
#pragma once

#include "tests/sandbox.h"

#include <map>
#include <sstream>
#include <string>

// Name and value of every "#define <name> <value>" of the header ("(-2)" or "5")
// whose name wanted accepts.
inline std::map<std::string, int> HeaderConstants(bool (*wanted)(const std::string &name))
{
    std::istringstream header(Sandbox::read(SourceDir() + "/include/lexova.h"));
    std::map<std::string, int> constants;
    for (std::string line; std::getline(header, line);) {
        std::istringstream words(line);
        std::string define, name, value;
        words >> define >> name >> value;
        if (define != "#define" || !wanted(name) || value.empty())
            continue;
        if (value.size() > 2 && value.front() == '(' && value.back() == ')')
            value = value.substr(1, value.size() - 2);
        constants[name] = std::stoi(value);
    }
    return constants;
}
