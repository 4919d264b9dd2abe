// Converting text between character encodings with iconv.
#include "platform/encoding.h"

#include <iconv.h>

std::string ConvertEncoding(const std::string &text, const char *to, const char *from)
{
    iconv_t converter = iconv_open(to, from);
    if (converter == iconv_t(-1))
        return "";
    // iconv takes non-const input; a UTF-8 character is at most 4 bytes.
    std::string in = text, out(text.size() * 4 + 4, '\0');
    char *inAt = in.data(), *outAt = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    size_t done = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
    iconv_close(converter);
    if (done == size_t(-1))
        return "";
    out.resize(out.size() - outLeft);
    return out;
}
