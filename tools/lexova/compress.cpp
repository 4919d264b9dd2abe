// lexova compress and lexova dump. compress drives the library's compressor over
// text thesauri, with a progress bar on a terminal (how far the library has read
// the input file) and the place of a failure (category, word, line). dump reads a
// compressed thesaurus directly, record by record, and writes it back as a text
// thesaurus with its prefix and suffix tables as table files beside it, so that
// compressing those again gives the same bytes.
#include "tools/lexova/command.h"

#include "tools/lexova/textlines.h"
#include "tools/import/textthes.h"
#include "lexova.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#ifndef LEXOVA_DATA_DIR
#define LEXOVA_DATA_DIR ""
#endif

namespace {

// The names under which the bundled English tables are looked for.
const char *const PrefixTableName = "english.prefix";
const char *const SuffixTableName = "english.suffix";

bool Exists(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// True when both paths name one file (after links), however they are spelt.
bool SameFile(const std::string &a, const std::string &b)
{
    struct stat first, second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// No compressed thesaurus comes near this size (the English one is 4 MB): a larger
// input is refused before it is read into memory.
constexpr long long MaxCompressedSize = 1LL << 30;

// The bundled tables: beside the program, in the installed data folder, or in the
// source tree's data folder.
bool FindDefaultTables(std::string &prefix, std::string &suffix)
{
    std::string folder = ProgramFolder();
    const std::string folders[] = {folder, folder + "/../share/lexova16", LEXOVA_DATA_DIR};
    for (const std::string &candidate : folders) {
        if (candidate.empty())
            continue;
        if (Exists(candidate + "/" + PrefixTableName) && Exists(candidate + "/" + SuffixTableName)) {
            prefix = candidate + "/" + PrefixTableName;
            suffix = candidate + "/" + SuffixTableName;
            return true;
        }
    }
    return false;
}

// Where the library's reader stands in path, from the position of the file
// descriptor it holds open on it; -1 while it has none.
long long ReadPosition(const std::string &realPath)
{
    DIR *fds = opendir("/proc/self/fd");
    if (!fds)
        return -1;
    long long position = -1;
    while (dirent *entry = readdir(fds)) {
        char link[PATH_MAX];
        std::string fdPath = std::string("/proc/self/fd/") + entry->d_name;
        ssize_t length = readlink(fdPath.c_str(), link, sizeof link - 1);
        if (length <= 0)
            continue;
        link[length] = '\0';
        if (realPath != link)
            continue;
        std::ifstream info(std::string("/proc/self/fdinfo/") + entry->d_name);
        std::string key;
        long long value = 0;
        while (info >> key >> value)
            if (key == "pos:") {
                position = value;
                break;
            }
        if (position >= 0)
            break;
    }
    closedir(fds);
    return position;
}

void DrawProgress(const std::string &name, long long done, long long total)
{
    int percent = total > 0 ? int(done * 100 / total) : 0;
    if (percent > 100)
        percent = 100;
    const int width = 30;
    int filled = percent * width / 100;
    std::fprintf(stderr, "\r[%.*s%*s] %3d%% %s", filled, "##############################", width - filled, "",
                 percent, name.c_str());
    std::fflush(stderr);
}

} // namespace

int RunCompress(const Arguments &args)
{
    if (args.positional.size() < 2)
        return Fail(args, "give the output file and at least one text thesaurus (see lexova compress --help)");
    const std::string &output = args.positional[0];
    std::vector<std::string> inputs(args.positional.begin() + 1, args.positional.end());
    std::string prefix = args.prefixTable, suffix = args.suffixTable;
    if (prefix.empty() != suffix.empty())
        return Fail(args, "give both --prefix and --suffix, or neither for the bundled English tables");
    if (prefix.empty() && !FindDefaultTables(prefix, suffix))
        return Fail(args, std::string("the bundled tables ") + PrefixTableName + " and " + SuffixTableName +
                              " are not installed; give --prefix and --suffix");
    for (const std::string &path : {prefix, suffix}) {
        if (!Exists(path))
            return Fail(args, path + ": " + (access(path.c_str(), F_OK) == 0 ? "not a file" : std::strerror(errno)));
        if (SameFile(path, output))
            return Fail(args, path + ": the output would replace a table file");
    }
    for (const std::string &path : inputs) {
        if (!Exists(path))
            return Fail(args, path + ": " + (access(path.c_str(), F_OK) == 0 ? "not a file" : std::strerror(errno)));
        if (SameFile(path, output))
            return Fail(args, path + ": the output would replace an input");
    }
    // The library checks the order within each file only; a file whose categories do
    // not come after those of the file before it would make a file that answers
    // lookups incompletely, so it is refused here.
    std::string lastCategory, lastFile;
    for (const std::string &path : inputs) {
        CategoryRange range = ReadCategoryRange(path);
        if (range.firstLine == 0)
            continue;
        if (!lastFile.empty() && range.first <= lastCategory)
            return Fail(args, path + ":" + std::to_string(range.firstLine) + ": category '" + range.first +
                                  "' does not come after '" + lastCategory + "', the last category of " + lastFile +
                                  "; give the text thesauri in the order of their categories");
        lastCategory = range.last;
        lastFile = path;
    }
    int16_t sid = LEXOVA_OPENSESSION();
    if (sid < 0)
        return Fail(args, "cannot open a session: " + CodeText(sid));
    auto started = std::chrono::steady_clock::now();
    int16_t r = LEXOVA_COMPRESSINIT(sid, output.c_str(), prefix.c_str(), suffix.c_str());
    int reason = errno; // why the library could not write, when it could not
    if (r < 0) {
        LEXOVA_CLOSESESSION(sid);
        if (r == LEXOVA_FILE_OPEN_ERR)
            return Fail(args, "cannot read the table files " + prefix + " and " + suffix + ": " + CodeText(r));
        return Fail(args, "cannot start writing " + output + " (a temporary file in " + FolderOf(output) +
                              "): " + WriteFailureCause(reason, output) + ": " + CodeText(r));
    }
    bool terminal = isatty(STDERR_FILENO);
    char category[32] = "", word[32] = "";
    for (const std::string &path : inputs) {
        if (!terminal) {
            r = LEXOVA_COMPRESSFILE(sid, path.c_str(), category, int16_t(sizeof category), word,
                                    int16_t(sizeof word));
            reason = errno;
        } else {
            // The library reads the file in one call; a second thread follows how far
            // it has read and draws the bar meanwhile.
            char real[PATH_MAX];
            std::string realPath = realpath(path.c_str(), real) ? real : path;
            struct stat info;
            long long total = stat(path.c_str(), &info) == 0 ? info.st_size : 0;
            std::atomic<bool> done{false};
            std::thread worker([&] {
                r = LEXOVA_COMPRESSFILE(sid, path.c_str(), category, int16_t(sizeof category), word,
                                        int16_t(sizeof word));
                reason = errno; // errno is the worker's own
                done = true;
            });
            long long position = 0;
            while (!done) {
                long long now = ReadPosition(realPath);
                if (now > position)
                    position = now;
                DrawProgress(path, position, total);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            worker.join();
            if (r >= 0)
                DrawProgress(path, total, total);
            std::fputs("\n", stderr);
        }
        if (r < 0)
            break;
    }
    if (r < 0) {
        // Nothing is put in place: closing the session abandons the compression,
        // which removes the library's own temporary file beside the output (and no
        // other writer's).
        LEXOVA_CLOSESESSION(sid);
        // Only the output is written: a write error is the output's, not an input line's.
        if (r == LEXOVA_FILE_WRITE_ERR)
            return Fail(args, "cannot write " + output + ": " + WriteFailureCause(reason, output) + ": " +
                                  CodeText(r));
        const std::string &path = inputs.size() == 1 ? inputs[0] : "";
        std::string place;
        for (const std::string &input : inputs) {
            place = FailurePlace(input, r, category);
            if (!place.empty())
                break;
        }
        if (place.empty())
            place = std::string(path.empty() ? "" : path + ": ") + "at category '" + category + "', word '" + word + "'";
        return Fail(args, place + ": " + CodeText(r));
    }
    char finished[256];
    r = LEXOVA_COMPRESSEND(sid, finished, int16_t(sizeof finished));
    reason = errno;
    LEXOVA_CLOSESESSION(sid);
    if (r < 0)
        return Fail(args, "cannot put " + output + " in place: " + WriteFailureCause(reason, output) + ": " +
                              CodeText(r));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    struct stat info;
    long long size = stat(output.c_str(), &info) == 0 ? info.st_size : 0;
    std::printf("%s: %lld bytes from %zu text thesauri in %.2f s\n", output.c_str(), size, inputs.size(), seconds);
    return ExitOk;
}

namespace {

constexpr size_t HeaderSize = 136;
constexpr size_t EntrySize = 7;
constexpr size_t FirstRecord = 4147;

struct Tables {
    uint8_t primaryPrefix[31][EntrySize];
    uint8_t extendedPrefix[256][EntrySize];
    uint8_t primarySuffix[30][EntrySize];
    uint8_t extendedSuffix[256][EntrySize];
};

std::string EntryText(const uint8_t *entry)
{
    size_t length = 0;
    while (length < 6 && entry[length])
        ++length;
    return std::string(reinterpret_cast<const char *>(entry), length);
}

// An entry that a table file line gives back byte for byte: text, then zeros only,
// and no line end inside.
bool EntryRoundTrips(const uint8_t *entry)
{
    std::string text = EntryText(entry);
    for (size_t i = text.size(); i < EntrySize; ++i)
        if (entry[i] != 0)
            return false;
    return text.find('\n') == std::string::npos && text.find('\r') == std::string::npos;
}

// Writes a table file: one line per entry, up to the last entry that holds text.
bool WriteTable(const std::string &path, const std::vector<const uint8_t *> &entries, std::string &error)
{
    size_t last = 0;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i][0])
            last = i + 1;
    return lexova_import::WriteFileThroughTemporary(
        path,
        [&](FILE *file) {
            for (size_t i = 0; i < last; ++i)
                if (std::fprintf(file, "%s\n", EntryText(entries[i]).c_str()) < 0)
                    return false;
            return true;
        },
        error);
}

// Decodes the encoded word at body[at], never reading past end nor writing more
// than 31 bytes; false for a damaged word.
bool DecodeWord(const Tables &tables, const uint8_t *body, size_t &at, size_t end, std::string &word)
{
    word.clear();
    if (at >= end)
        return false;
    uint8_t head = body[at];
    if (head <= 30) {
        word = EntryText(tables.primaryPrefix[head]);
        ++at;
    } else if (head == 31) {
        if (at + 1 >= end)
            return false;
        word = EntryText(tables.extendedPrefix[body[at + 1]]);
        at += 2;
    }
    while (at < end && body[at] >= 32)
        word += char(body[at++]);
    if (at >= end)
        return false;
    uint8_t tail = body[at];
    if (tail <= 29) {
        word += EntryText(tables.primarySuffix[tail]);
        ++at;
    } else if (tail == 31) {
        if (at + 1 >= end)
            return false;
        word += EntryText(tables.extendedSuffix[body[at + 1]]);
        at += 2;
    } else {
        return false;
    }
    return !word.empty() && word.size() <= 31;
}

// The zero-terminated text at body[at] within end, at most 31 bytes; false if none.
bool ReadName(const uint8_t *body, size_t &at, size_t end, std::string &text)
{
    size_t zero = at;
    while (zero < end && body[zero])
        ++zero;
    if (zero >= end || zero - at > 31)
        return false;
    text.assign(reinterpret_cast<const char *>(body + at), zero - at);
    at = zero + 1;
    return true;
}

} // namespace

int RunDump(const Arguments &args)
{
    if (args.positional.size() != 2)
        return Fail(args, "give the compressed thesaurus and the text file to write (see lexova dump --help)");
    const std::string &input = args.positional[0];
    const std::string &output = args.positional[1];
    struct stat info;
    if (stat(input.c_str(), &info) != 0)
        return Fail(args, input + ": " + std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        return Fail(args, input + ": not a file");
    if (info.st_size > MaxCompressedSize)
        return Fail(args, input + ": " + std::to_string(info.st_size) +
                              " bytes, larger than any compressed thesaurus (at most 1 GiB is read)");
    std::ifstream in(input, std::ios::binary);
    if (!in)
        return Fail(args, input + ": " + std::strerror(errno));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto le32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    if (bytes.size() < HeaderSize || le32(128) != 0x54686573u)
        return Fail(args, input + ": not a compressed thesaurus (no thesaurus header)");
    if (le32(132) != 4)
        return Fail(args, input + ": compressed thesaurus of version " + std::to_string(le32(132)) +
                              ", only version 4 is read");
    if (bytes.size() < FirstRecord)
        return Fail(args, input + ": compressed thesaurus cut short in its tables");
    // Everything after the header is stored with its bits inverted.
    std::vector<uint8_t> data(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        data[i] = i < HeaderSize ? uint8_t(bytes[i]) : uint8_t(~uint8_t(bytes[i]));
    Tables tables;
    std::memcpy(&tables, data.data() + HeaderSize, sizeof tables);
    static_assert(sizeof(Tables) == FirstRecord - HeaderSize, "table layout");

    lexova_import::CategoryList categories;
    long unwritable = 0;
    for (size_t at = FirstRecord; at < data.size();) {
        std::string where = input + ": record at offset " + std::to_string(at);
        if (at + 4 > data.size())
            return Fail(args, where + ": cut short in its length");
        uint32_t length = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                          uint32_t(data[at + 3]) << 24;
        if (length > 0xFFFF || at + 4 + length > data.size())
            return Fail(args, where + ": damaged record length " + std::to_string(length));
        const uint8_t *body = data.data() + at + 4;
        size_t position = 0;
        lexova_import::Category category;
        std::string name;
        if (!ReadName(body, position, length, name) || !ReadName(body, position, length, category.antonym))
            return Fail(args, where + ": damaged category name or antonym");
        while (position < length) {
            std::string word;
            if (!DecodeWord(tables, body, position, length, word))
                return Fail(args, where + " (" + name + "): damaged word");
            if (lexova_import::FitsWord(word))
                category.words.insert(word);
            else
                ++unwritable;
        }
        if (!lexova_import::FitsCatName(name) ||
            (!category.antonym.empty() && !lexova_import::FitsCatName(category.antonym)))
            ++unwritable;
        else
            categories.emplace_back(name, std::move(category));
        at += 4 + length;
    }

    std::string stem = output;
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".txt") == 0)
        stem.resize(stem.size() - 4);
    std::string prefixPath = stem + ".prefix", suffixPath = stem + ".suffix";
    for (const std::string &path : {output, prefixPath, suffixPath})
        if (SameFile(path, input))
            return Fail(args, path + ": the output would replace the compressed thesaurus it is made from");
    long unreproducible = 0;
    std::vector<const uint8_t *> prefixEntries, suffixEntries;
    for (auto &entry : tables.primaryPrefix)
        prefixEntries.push_back(entry);
    for (auto &entry : tables.extendedPrefix)
        prefixEntries.push_back(entry);
    for (size_t i = 1; i < 30; ++i)
        suffixEntries.push_back(tables.primarySuffix[i]);
    for (auto &entry : tables.extendedSuffix)
        suffixEntries.push_back(entry);
    for (const uint8_t *entry : prefixEntries)
        unreproducible += !EntryRoundTrips(entry);
    for (const uint8_t *entry : suffixEntries)
        unreproducible += !EntryRoundTrips(entry);
    unreproducible += tables.primarySuffix[0][0] != 0;

    std::string error;
    lexova_import::ImportCounts counts;
    if (!lexova_import::WriteCategories(output, {}, categories, counts, error) ||
        !WriteTable(prefixPath, prefixEntries, error) || !WriteTable(suffixPath, suffixEntries, error))
        return Fail(args, error);
    std::printf("%s: %ld categories, %ld words; tables %s and %s\n", output.c_str(), counts.categories,
                counts.words, prefixPath.c_str(), suffixPath.c_str());
    if (unwritable > 0)
        return Fail(args, std::to_string(unwritable) +
                              " words or categories hold text a text thesaurus cannot (a comma, a \"/\" or a control "
                              "byte) and were left out");
    if (unreproducible > 0)
        return Fail(args, std::to_string(unreproducible) + " table entries cannot be written as table lines");
    return ExitOk;
}
