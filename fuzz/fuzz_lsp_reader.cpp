// Fuzz target of the language server's reader: arbitrary bytes as what a client
// sends. They are framed whole and again in pieces of the sizes the first byte
// gives, which must cut the same messages and problems; every body is checked and
// parsed, and the text of each parsed message opens a document that is asked for
// positions, words and a change.
#include "tools/lexova/lspdocument.h"
#include "tools/lexova/lspreader.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// What the framer gives for input fed in pieces of at most piece bytes.
std::vector<std::string> Framed(const std::string &input, size_t piece)
{
    MessageFramer framer;
    std::vector<std::string> results;
    for (size_t at = 0; at <= input.size(); at += piece) {
        std::string part = input.substr(at, piece);
        framer.Append(part.data(), part.size());
        std::string body, problem;
        for (MessageFramer::Result r; (r = framer.Next(body, problem)) != MessageFramer::NeedMore;)
            results.push_back(r == MessageFramer::Message ? "message " + body : "broken " + problem);
    }
    return results;
}

void tryDocument(const std::string &text, const uint8_t *data, size_t size)
{
    TextDocument document(text, 1);
    for (PositionEncoding encoding : {PositionEncoding::Utf16, PositionEncoding::Utf8}) {
        for (size_t i = 0; i + 1 < size && i < 16; i += 2) {
            size_t offset = 0;
            TextPosition position{long(data[i] % 4), long(data[i + 1])};
            if (document.Offset(position, encoding, offset, nullptr)) {
                if (offset > document.Text().size())
                    std::abort();
                ByteSpan word = document.WordAt(offset);
                if (word.begin > word.end || word.end > document.Text().size())
                    std::abort();
                IsContraction(document.Text().substr(word.begin, word.end - word.begin));
                document.Position(offset, encoding);
            }
        }
        document.Change({0, 1}, {long(size % 3), long(size % 7)}, text.substr(0, 8), 2, encoding, nullptr);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string input(reinterpret_cast<const char *>(data), size);
    size_t piece = size > 0 ? 1 + data[0] % 64 : 1;
    std::vector<std::string> whole = Framed(input, input.size() + 1);
    if (Framed(input, piece) != whole)
        std::abort();
    for (const std::string &result : whole) {
        if (result.rfind("message ", 0) != 0)
            continue;
        Json message;
        std::string problem;
        if (!ParseMessage(result.substr(8), message, problem))
            continue;
        if (message.is_object() && message.contains("text") && message["text"].is_string())
            tryDocument(message["text"].get<std::string>(), data, size);
    }
    return 0;
}
