// For tests of writers that replace files: occupying every name a replacement
// would try for its temporary file.
#pragma once

#include "platform/replacefile.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// Puts something at every temporary name a replacement of target with prefix tries
// after ReplaceFile_SeedNames(seed), by calling plant with each path in turn (each
// round learns the next free name by making and abandoning a temporary). Leaves the
// sequence seeded again, so the next replacement tries exactly those names.
inline int PlantAtEveryTemporaryName(const std::string &target, const char *prefix, uint64_t seed,
                                     const std::function<void(const std::string &)> &plant)
{
    int planted = 0;
    for (;;) {
        ReplaceFile_SeedNames(seed);
        FileReplacement replacement;
        FILE *stream = nullptr;
        if (ReplaceFile_Begin(&replacement, target.c_str(), prefix, nullptr, &stream) != ReplaceDone)
            break; // every name is taken
        std::string name = replacement.temporaryPath;
        ReplaceFile_Abandon(&replacement, stream);
        plant(name);
        ++planted;
    }
    ReplaceFile_SeedNames(seed);
    return planted;
}
