// lexova compress and lexova dump. compress drives the library's compressor over
// text thesauri, with a progress bar on a terminal (how far the library has read
// the input file) and the place of a failure (category, word, line). dump reads a
// compressed thesaurus directly, record by record, with the compressed format's own
// primitives (compressed/format.h), and writes it back as a text
// thesaurus with its prefix and suffix tables as table files beside it, so that
// compressing those again gives the same bytes.
#include "tools/lexova/command.h"

#include "compressed/format.h"
#include "text/textformat.h"
#include "tools/lexova/textlines.h"
#include "tools/import/meaningsfile.h"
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

bool exists(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// True when both paths name one file (after links), however they are spelt.
bool sameFile(const std::string &a, const std::string &b)
{
    struct stat first, second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// No compressed thesaurus comes near this size (the English one is 4 MB): a larger
// input is refused before it is read into memory.
constexpr long long MaxCompressedSize = 1LL << 30;

// Reads file to its end into bytes, stopping once they pass MaxCompressedSize:
// false at a read error (errno then says why).
bool readUpToLimit(FILE *file, std::string &bytes)
{
    char block[1 << 16];
    for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) {
        bytes.append(block, got);
        if (bytes.size() > size_t(MaxCompressedSize))
            return true;
    }
    return !std::ferror(file);
}

// The bundled tables: beside the program, in the installed data folder, or in the
// source tree's data folder.
bool findDefaultTables(std::string &prefix, std::string &suffix)
{
    std::string folder = ProgramFolder();
    const std::string folders[] = {folder, folder + "/../share/lexova16", LEXOVA_DATA_DIR};
    for (const std::string &candidate : folders) {
        if (candidate.empty())
            continue;
        if (exists(candidate + "/" + PrefixTableName) && exists(candidate + "/" + SuffixTableName)) {
            prefix = candidate + "/" + PrefixTableName;
            suffix = candidate + "/" + SuffixTableName;
            return true;
        }
    }
    return false;
}

// Where the library's reader stands in path, from the position of the file
// descriptor it holds open on it; -1 while it has none.
long long readPosition(const std::string &realPath)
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

void drawProgress(const std::string &name, long long done, long long total)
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

// Why LEXOVA_STOREINDEX gave code for the thesaurus at path (errno reason then).
std::string indexFailure(const std::string &path, int code, int reason)
{
    bool written = code == LEXOVA_FILE_CREATION_ERR || code == LEXOVA_FILE_WRITE_ERR || code == LEXOVA_FILE_RENAME_ERR;
    return path + ": its index is not stored beside it: " +
           (written ? WriteFailureCause(reason, path + ".index") + ": " : std::string()) + CodeText(code);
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
    if (prefix.empty() && !findDefaultTables(prefix, suffix))
        return Fail(args, std::string("the bundled tables ") + PrefixTableName + " and " + SuffixTableName +
                              " are not installed; give --prefix and --suffix");
    for (const std::string &path : {prefix, suffix}) {
        if (!exists(path))
            return Fail(args, path + ": " + (access(path.c_str(), F_OK) == 0 ? "not a file" : std::strerror(errno)));
        if (sameFile(path, output))
            return Fail(args, path + ": the output would replace a table file");
    }
    for (const std::string &path : inputs) {
        if (!exists(path))
            return Fail(args, path + ": " + (access(path.c_str(), F_OK) == 0 ? "not a file" : std::strerror(errno)));
        if (sameFile(path, output))
            return Fail(args, path + ": the output would replace an input");
        // before any line of it is read: a large file of NUL bytes holds no line end
        if (ThesFile_HoldsBinaryData(path.c_str()))
            return Fail(args, path + " is binary data (a NUL byte), not a text thesaurus");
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
        std::string why = LibraryReason(sid);
        LEXOVA_CLOSESESSION(sid);
        if (r == LEXOVA_FILE_OPEN_ERR)
            return Fail(args, "cannot read the table files " + prefix + " and " + suffix + ": " + CodeText(r));
        if (r == LEXOVA_FILE_READ_ERR || r == LEXOVA_UNSUPPORTED_ACTION_ERR) // the library names the file
            return Fail(args, why + " (" + CodeText(r) + ")");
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
                long long now = readPosition(realPath);
                if (now > position)
                    position = now;
                drawProgress(path, position, total);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            worker.join();
            if (r >= 0)
                drawProgress(path, total, total);
            std::fputs("\n", stderr);
        }
        if (r < 0)
            break;
    }
    if (r < 0) {
        std::string libraryReason = LibraryReason(sid);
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
        // A limit is the library's to name; the other failures the place words.
        return Fail(args, place + ": " + CodeText(r) +
                              (r == LEXOVA_TOO_LARGE_ERR && !libraryReason.empty() ? ": " + libraryReason : ""));
    }
    char finished[256];
    r = LEXOVA_COMPRESSEND(sid, finished, int16_t(sizeof finished));
    reason = errno;
    LEXOVA_CLOSESESSION(sid);
    if (r < 0)
        return Fail(args, "cannot put " + output + " in place: " + WriteFailureCause(reason, output) + ": " +
                              CodeText(r));
    // The definitions and reading order of the inputs' meanings files go beside
    // the output, which holds the same categories.
    std::string error;
    if (!lexova_import::CarryMeanings(inputs, output, error))
        return Fail(args, error);
    // Its index beside it, so that no later process builds one; without it the
    // thesaurus still answers, each process building the index.
    r = LEXOVA_STOREINDEX(output.c_str());
    if (r < 0)
        std::fprintf(stderr, "lexova compress: warning: %s\n", indexFailure(output, r, errno).c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    struct stat info;
    long long size = stat(output.c_str(), &info) == 0 ? info.st_size : 0;
    std::printf("%s: %lld bytes from %zu text %s in %.2f s\n", output.c_str(), size, inputs.size(),
                inputs.size() == 1 ? "thesaurus" : "thesauri", seconds);
    return ExitOk;
}

namespace {

// The text of a table entry: up to its first zero byte, at most 6 bytes.
std::string entryText(const char *entry)
{
    size_t length = 0;
    while (length < CThesEntryMaxText && entry[length])
        ++length;
    return std::string(entry, length);
}

// An entry that a table file line gives back byte for byte: text, then zeros only,
// and no line end inside.
bool entryRoundTrips(const char *entry)
{
    std::string text = entryText(entry);
    for (size_t i = text.size(); i < CThesEntrySize; ++i)
        if (entry[i] != 0)
            return false;
    return text.find('\n') == std::string::npos && text.find('\r') == std::string::npos;
}

// Writes a table file: one line per entry, up to the last entry that holds text.
bool writeTable(const std::string &path, const std::vector<const char *> &entries, std::string &error)
{
    size_t last = 0;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i][0])
            last = i + 1;
    return lexova_import::WriteFileThroughTemporary(
        path,
        [&](FILE *file) {
            for (size_t i = 0; i < last; ++i)
                if (std::fprintf(file, "%s\n", entryText(entries[i]).c_str()) < 0)
                    return false;
            return true;
        },
        error);
}

} // namespace

int RunIndex(const Arguments &args)
{
    if (args.positional.empty())
        return Fail(args, "give at least one compressed thesaurus (see lexova index --help)");
    for (const std::string &path : args.positional) {
        int16_t r = LEXOVA_STOREINDEX(path.c_str());
        if (r < 0)
            return Fail(args, indexFailure(path, r, errno));
        std::printf("%s.index\n", path.c_str());
    }
    return ExitOk;
}

int RunDump(const Arguments &args)
{
    if (args.positional.size() != 2)
        return Fail(args, "give the compressed thesaurus and the text file to write (see lexova dump --help)");
    const std::string &input = args.positional[0];
    const std::string &output = args.positional[1];
    std::string bytes;
    if (input == "-") { // the compressed thesaurus on standard input
        if (!readUpToLimit(stdin, bytes))
            return Fail(args, std::string("standard input: ") + std::strerror(errno));
        if (bytes.size() > size_t(MaxCompressedSize))
            return Fail(args, "standard input: larger than any compressed thesaurus (at most 1 GiB is read)");
    } else {
        struct stat info;
        if (stat(input.c_str(), &info) != 0)
            return Fail(args, input + ": " + std::strerror(errno));
        if (!S_ISREG(info.st_mode))
            return Fail(args, input + ": not a file");
        if (info.st_size > MaxCompressedSize)
            return Fail(args, input + ": " + std::to_string(info.st_size) +
                                  " bytes, larger than any compressed thesaurus (at most 1 GiB is read)");
        // Read through stdio, whose read errors are results: a file that fails to
        // read (/proc/self/mem, a failing disk) is a message, not an abort.
        FILE *in = std::fopen(input.c_str(), "rb");
        if (!in)
            return Fail(args, input + ": " + std::strerror(errno));
        bool read = readUpToLimit(in, bytes);
        int error = errno;
        std::fclose(in);
        if (!read)
            return Fail(args, input + ": cannot be read: " + std::strerror(error));
        if (bytes.size() > size_t(MaxCompressedSize)) // it grew since its size was taken
            return Fail(args, input + ": larger than any compressed thesaurus (at most 1 GiB is read)");
    }
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    if (data.size() < CThesHeaderSize || CThes_GetU32(data.data() + CThesMagicOffset) != CThesMagic)
        return Fail(args, input + ": not a compressed thesaurus (no thesaurus header)");
    uint32_t version = CThes_GetU32(data.data() + CThesVersionOffset);
    if (version != CThesVersion)
        return Fail(args, input + ": compressed thesaurus of version " + std::to_string(version) + ", only version " +
                              std::to_string(CThesVersion) + " is read");
    if (data.size() < CThesFirstRecordOffset)
        return Fail(args, input + ": compressed thesaurus cut short in its tables");
    CThes_InvertBytes(data.data() + CThesHeaderSize, data.size() - CThesHeaderSize);
    CThesTables tables;
    std::memcpy(&tables, data.data() + CThesHeaderSize, sizeof tables);

    lexova_import::CategoryList categories;
    long unwritable = 0;
    for (size_t at = CThesFirstRecordOffset; at < data.size();) {
        std::string where = input + ": record at offset " + std::to_string(at);
        if (at + 4 > data.size())
            return Fail(args, where + ": cut short in its length");
        uint32_t length = CThes_GetU32(data.data() + at);
        if (length > CThesMaxBodyLength || at + 4 + length > data.size())
            return Fail(args, where + ": damaged record length " + std::to_string(length));
        const uint8_t *body = data.data() + at + 4, *end = body + length;
        CThesSoundHead head;
        if (!CThes_SplitSoundHead(body, length, &head))
            return Fail(args, where + ": damaged category name or antonym");
        std::string name(head.name, head.nameLength);
        lexova_import::Category category;
        category.antonym.assign(head.antonym, head.antonymLength);
        for (const uint8_t *position = head.words; position < end;) {
            char word[lexova_import::MaxName + 1];
            bool sound = false;
            position = CThes_DecodeWordChecked(&tables, position, end, word, sizeof word, &sound);
            if (!sound)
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

    // On standard output ("-") the text goes alone: no tables beside it.
    bool toStandardOutput = lexova_import::IsStandardOutput(output);
    std::string stem = output;
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".txt") == 0)
        stem.resize(stem.size() - 4);
    std::string prefixPath = stem + ".prefix", suffixPath = stem + ".suffix";
    for (const std::string &path : {output, prefixPath, suffixPath})
        if (sameFile(path, input))
            return Fail(args, path + ": the output would replace the compressed thesaurus it is made from");
    long unreproducible = 0;
    std::vector<const char *> prefixEntries, suffixEntries;
    for (auto &entry : tables.primaryPrefix)
        prefixEntries.push_back(entry);
    for (auto &entry : tables.extendedPrefix)
        prefixEntries.push_back(entry);
    for (int i = 1; i < CThesPrimarySuffixes; ++i) // entry 0 is always empty
        suffixEntries.push_back(tables.primarySuffix[i]);
    for (auto &entry : tables.extendedSuffix)
        suffixEntries.push_back(entry);
    for (const char *entry : prefixEntries)
        unreproducible += !entryRoundTrips(entry);
    for (const char *entry : suffixEntries)
        unreproducible += !entryRoundTrips(entry);
    unreproducible += tables.primarySuffix[0][0] != 0;

    std::string error;
    lexova_import::ImportCounts counts;
    if (!lexova_import::WriteCategories(output, {}, categories, counts, error) ||
        (!toStandardOutput &&
         (!writeTable(prefixPath, prefixEntries, error) || !writeTable(suffixPath, suffixEntries, error))) ||
        !lexova_import::CarryMeanings({input}, output, error))
        return Fail(args, error);
    if (toStandardOutput)
        std::fprintf(stderr, "standard output: %ld categories, %ld words; no tables written\n", counts.categories,
                     counts.words);
    else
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
