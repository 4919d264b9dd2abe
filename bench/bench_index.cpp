// The in-memory index of compressed thesauri: for each file given (default: the
// bundled english.tth), the time to build its index (the median of five builds,
// each from a fresh handle), the bytes the index holds and those per MB of file.
// Usage: bench_index [FILE.tth]...
#include "compressed/index.h"
#include "compressed/reader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

int main(int argc, char **argv)
{
    std::vector<std::string> files(argv + 1, argv + argc);
    if (files.empty())
        files.push_back(LEXOVA_BIN_DIR "/english.tth");
    std::printf("| thesaurus | index build (median of 5) | index size | per MB of file |\n|---|---|---|---|\n");
    for (const std::string &file : files) {
        std::vector<double> times;
        unsigned long long bytes = 0;
        for (int build = 0; build < 5; ++build) {
            CThesHandle *handle = nullptr;
            if (CThes_Open(file.c_str(), &handle) != 0) {
                std::fprintf(stderr, "bench_index: cannot open %s\n", file.c_str());
                return 1;
            }
            auto started = std::chrono::steady_clock::now();
            CThesIndex *index = CThes_CurrentIndex(handle);
            std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - started;
            times.push_back(took.count());
            if (!index) {
                std::fprintf(stderr, "bench_index: %s gets no index (not well-formed, or too large)\n", file.c_str());
                return 1;
            }
            bytes = CThesIndex_Bytes(index);
            CThes_Close(handle);
        }
        std::sort(times.begin(), times.end());
        struct stat info;
        double megabytes = stat(file.c_str(), &info) == 0 ? double(info.st_size) / 1e6 : 0;
        std::printf("| %s | %.1f ms | %.2f MiB (%llu bytes) | %.2f MB |\n", file.c_str(), times[2],
                    double(bytes) / 1048576.0, bytes, megabytes > 0 ? double(bytes) / 1e6 / megabytes : 0.0);
    }
    return 0;
}
