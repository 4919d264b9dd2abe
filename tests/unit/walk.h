// A GetFirst/GetNext walk through the exports, as the threaded tests compare
// answers: the first call's code, then every text handed out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Answer = std::vector<std::string>;

template <typename First, typename Next> Answer walk(First first, Next next)
{
    char buf[32];
    int16_t code = first(buf);
    Answer answer{std::to_string(code)};
    for (int16_t more = code; more == 1; more = next(buf))
        answer.emplace_back(buf);
    return answer;
}
