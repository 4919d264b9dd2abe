// Writing text thesauri for the importers: the fit checks for words and category
// names, category blocks written by the text format's own writer (the lines the
// library writes, so a file reads back unchanged), and the whole file written
// through a temporary file (platform/replacefile.h).
#include "tools/import/textthes.h"

#include "base/namerule.h"
#include "compressed/format.h"
#include "platform/replacefile.h"
#include "text/textformat.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <functional>

namespace lexova_import {

namespace {

// The text format's white space: tab, LF, VT, FF, CR and blank.
bool isTextSpace(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

// Bytes below 32 count; 127 and the bytes of UTF-8 letters do not. The loop variable is unsigned
// because a plain char may be signed, and every byte from 128 up would then compare as less than
// 32.
bool hasControlByte(std::string_view text)
{
    for (unsigned char c : text)
        if (c < 32)
            return true;
    return false;
}

} // namespace

// Each call raises two tallies: the total for words or for categories, and the one for the reason.
// The reason tallies do not tell words from categories, so 3 words and 1 category skipped give
// reasons that add up to 4.
void CountSkipped(ImportCounts &counts, Unfit why, bool category)
{
    ++(category ? counts.skippedCategories : counts.skippedWords);
    ++counts.skippedFor[int(why)];
}

bool IsValidName(std::string_view text)
{
    return NameRule_IsValid(text.data(), text.size());
}

namespace {

// Why text breaks the name rule, or Fits.
Unfit whyInvalid(std::string_view text)
{
    if (IsValidName(text))
        return Unfit::Fits;
    // The name rule answers only yes or no, so the reason is worked out afterwards: a refused text
    // that begins with a letter is put down to its length, any other to its first byte. Empty text
    // counts as NoLetterFirst, and is tested first because it has no text[0].
    return !text.empty() && NameRule_IsLetter(static_cast<unsigned char>(text[0])) ? Unfit::OverLength
                                                                                  : Unfit::NoLetterFirst;
}

} // namespace

// The name rule is asked first, so a text with several faults is counted under one reason only.
// Full stops, slashes and a blank at the end are not looked for here; WhyNameWordUnfit adds those.
Unfit WhyWordUnfit(std::string_view word)
{
    Unfit why = whyInvalid(word);
    if (why == Unfit::Fits && (word.find(',') != std::string_view::npos || hasControlByte(word)))
        why = Unfit::ForbiddenByte;
    return why;
}

bool FitsWord(std::string_view word) { return WhyWordUnfit(word) == Unfit::Fits; }

// Unlike a word, a category name may hold a comma, and full stops are allowed since names such as
// "happy.adj" need one. Control bytes are refused just before the last test, so of the text
// format's white space only a blank can still be found at the end.
Unfit WhyCatNameUnfit(std::string_view name)
{
    Unfit why = whyInvalid(name);
    if (why == Unfit::Fits &&
        (name.find('/') != std::string_view::npos || hasControlByte(name) || isTextSpace(name.back())))
        why = Unfit::ForbiddenByte;
    return why;
}

bool FitsCatName(std::string_view name) { return WhyCatNameUnfit(name) == Unfit::Fits; }

// For a word that becomes the part of a category name before the full stop. A blank at its end has
// to be caught here: in "happy .adj" it is no longer last, where WhyCatNameUnfit looks. Only the
// word is measured, so a caller that adds a class or number must check the whole name against
// MaxName, as ImportMyThes does.
Unfit WhyNameWordUnfit(std::string_view word)
{
    Unfit why = WhyWordUnfit(word);
    if (why == Unfit::Fits && (word.find('.') != std::string_view::npos || word.find('/') != std::string_view::npos ||
                               isTextSpace(word.back())))
        why = Unfit::ForbiddenByte;
    return why;
}

bool FitsNameWord(std::string_view word) { return WhyNameWordUnfit(word) == Unfit::Fits; }

// Erases from category the words that do not fit and returns how many went. The antonym must be
// set before the call, as its length counts too: "happy.adj" without an antonym starts at 9 + 1 +
// 0 + 1 = 11 bytes, and "glad" brings it to 17. No word is favoured, not even the entry word.
long TrimToRecordSize(const std::string &name, Category &category)
{
    // An encoded word takes at most its length plus 2 bytes (an escaped prefix code
    // standing for one letter, or a literal run ended by an escaped suffix code).
    size_t body = name.size() + 1 + category.antonym.size() + 1;
    long dropped = 0;
    size_t kept = 0;
    for (auto word = category.words.begin(); word != category.words.end();) {
        size_t need = word->size() + 2;
        // The test comes before the word is added, so body never passes the limit but may reach it
        // exactly. The loop goes on after a word that is too long, since a shorter one later may
        // still fit; once kept reaches MaxTextWords, all the rest are erased.
        if (body + need > CThesMaxBodyLength || kept == size_t(MaxTextWords)) {
            // erase returns the word after the erased one, so this branch must not step on again.
            word = category.words.erase(word);
            ++dropped;
        } else {
            body += need;
            ++kept;
            ++word;
        }
    }
    return dropped;
}

// Stops at the first failed write and leaves the block unfinished; the caller must then give up
// the whole file.
bool WriteCategory(FILE *file, const std::string &name, const Category &category)
{
    ThesFileWriter writer;
    if (ThesFile_BeginCat(&writer, file, name.c_str(), category.antonym.c_str()) != 0)
        return false;
    for (const std::string &word : category.words)
        if (ThesFile_WriteWord(&writer, word.data(), word.size()) != 0)
            return false;
    return ThesFile_EndCat(&writer) == 0;
}

bool WriteThesaurus(const std::string &path, const std::vector<std::string> &comments, const Thesaurus &thesaurus,
                    ImportCounts &counts, std::string &error)
{
    CategoryList list;
    for (const auto &[catName, category] : thesaurus)
        list.emplace_back(catName, category);
    return WriteCategories(path, comments, list, counts, error);
}

// The file at path is replaced only after write has returned true; a false return abandons the
// temporary. Standard output has no such protection: what was written before a failure has already
// gone out.
bool WriteFileThroughTemporary(const std::string &path, const std::function<bool(FILE *)> &write,
                               std::string &error)
{
    if (IsStandardOutput(path)) {
        errno = 0;
        // Output may still sit in the stream's buffer when write returns, so the flush is what
        // brings a full disk or closed pipe to light.
        if (write(stdout) && std::fflush(stdout) == 0 && !std::ferror(stdout))
            return true;
        error = std::string("cannot write to standard output: ") + std::strerror(errno ? errno : EIO);
        return false;
    }
    // A hidden temporary named after the file: ".OUT.txt.k3Zq9a".
    std::string prefix = "." + path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    FileReplacement replacement;
    FILE *file = nullptr;
    ReplaceStep step = ReplaceFile_Begin(&replacement, path.c_str(), prefix.c_str(), nullptr, &file);
    if (step == ReplaceDone) {
        // Cleared so that an error left from earlier work is not given as the reason when write
        // fails without setting errno; EIO stands in then.
        errno = 0;
        if (write(file)) {
            step = ReplaceFile_Commit(&replacement, file, AfterFailedRename::RemoveTemporary);
        } else {
            if (errno == 0)
                errno = EIO;
            ReplaceFile_Abandon(&replacement, file);
            step = ReplaceWriteFailed;
        }
    }
    // Taken before the messages are put together, as building strings may change errno.
    std::string reason = std::strerror(errno);
    switch (step) {
    case ReplaceDone:
        return true;
    case ReplaceNoTemporary:
        error = "cannot create a temporary file beside " + path + ": " + reason;
        return false;
    case ReplaceWriteFailed:
        error = "cannot write " + path + ": " + reason;
        return false;
    case ReplaceRenameFailed:
        error = "cannot rename the temporary file to " + path + ": " + reason;
        return false;
    case ReplaceNotWritable:
        error = "cannot replace " + path + ": it is not writable";
        return false;
    case ReplaceNotRegularFile:
        error = "cannot replace " + path + ": it is not a regular file";
        return false;
    case ReplaceChangedSinceRead: // not checked: nothing was read from path
        break;
    }
    error = "cannot replace " + path + ": it changed since it was read";
    return false;
}

bool WriteCategories(const std::string &path, const std::vector<std::string> &comments, const CategoryList &list,
                     ImportCounts &counts, std::string &error)
{
    // Only these two tallies start again; the skipped, repeated and dropped ones were gathered by
    // the importer beforehand and must last until SummaryLine.
    counts.categories = 0;
    counts.words = 0;
    return WriteFileThroughTemporary(
        path,
        [&](FILE *file) {
            for (std::string comment : comments) {
                // One line each, whatever a path in it holds, well within a line read.
                comment.resize(std::min<size_t>(comment.size(), 200));
                for (char &c : comment)
                    if (static_cast<unsigned char>(c) < 32)
                        c = '?';
                if (std::fprintf(file, "# %s\n", comment.c_str()) < 0)
                    return false;
            }
            if (!comments.empty() && std::fputs("\n", file) < 0)
                return false;
            for (const auto &[catName, category] : list) {
                if (!WriteCategory(file, catName, category))
                    return false;
                // Counted once the block is written, so words taken out by TrimToRecordSize are
                // not included. After a failure the counts cover only part of the list.
                ++counts.categories;
                counts.words += long(category.words.size());
            }
            return true;
        },
        error);
}

// Call it after WriteCategories has succeeded, which fills in the categories and words written.
std::string SummaryLine(const std::string &what, const std::string &path, const ImportCounts &counts)
{
    auto skipped = [&](Unfit why) { return std::to_string(counts.skippedFor[int(why)]); };
    std::string line = what + ": " + std::to_string(counts.categories) + " categories, " +
                       std::to_string(counts.words) + " words written to " + path + "; skipped " +
                       std::to_string(counts.skippedWords) + " words and " +
                       std::to_string(counts.skippedCategories) + " categories the text format cannot hold (" +
                       skipped(Unfit::NoLetterFirst) + " not beginning with a letter, " +
                       skipped(Unfit::OverLength) + " over 31 bytes, " + skipped(Unfit::ForbiddenByte) +
                       " with a comma, a control byte or a full stop or \"/\" in a name";
    // Still inside the parenthesis, because these are part of the skipped totals. Repeated
    // meanings and words dropped for size are not, so they follow after it closes.
    if (counts.skippedFor[int(Unfit::NotInEncoding)] > 0)
        line += ", " + skipped(Unfit::NotInEncoding) + " not text of the file's encoding";
    line += ")";
    if (counts.repeatedMeanings > 0)
        line += ", and wrote " + std::to_string(counts.repeatedMeanings) + " repeated meanings once";
    if (counts.droppedForSize > 0)
        line += ", and " + std::to_string(counts.droppedForSize) + " words of categories too large for a record";
    return line;
}

// Returns "" with in open, or a one-line reason. The checks come before the open because opening a
// named pipe would wait for a writer.
std::string OpenSourceFile(const std::string &path, std::ifstream &in, std::ios::openmode mode)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return "cannot open " + path + ": " + std::strerror(errno);
    // stat follows symbolic links, so a link to a regular file passes. Pipes and devices do not,
    // which is why ImportMyThes opens standard input itself.
    if (!S_ISREG(info.st_mode))
        return "cannot read " + path + ": not a file";
    // A file of exactly MaxSourceBytes is still read. The size is only what the file system
    // reports, and files under /proc often report 0, so readers must still check for read errors.
    if (info.st_size > MaxSourceBytes)
        return "cannot read " + path + ": " + std::to_string(info.st_size) +
               " bytes, larger than any thesaurus source (at most 1 GiB is read)";
    in.open(path, mode);
    if (!in)
        return "cannot open " + path + ": " + std::strerror(errno);
    return "";
}

} // namespace lexova_import
