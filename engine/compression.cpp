// The three exports of compression: each checks the session id and hands the
// session's compressor state to the compressor.
#include "base/log.h"
#include "engine/session.h"
#include "include/lexova.h"
#include "platform/librarylock.h"
#include "compressed/compressor.h"

extern "C" int16_t LEXOVA_COMPRESSINIT(int16_t sid, const char *outPath, const char *prefixPath,
                                       const char *suffixPath)
{
    LibraryLock lock;
    Session *session = Session_Find(sid, "Lexova_CompressInit");
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    if (!outPath || !prefixPath || !suffixPath) {
        DebugLog("Lexova_CompressInit: no file name");
        return LEXOVA_FILE_OPEN_ERR;
    }
    return ThesSq_Init(&session->compressor, outPath, prefixPath, suffixPath);
}

extern "C" int16_t LEXOVA_COMPRESSFILE(int16_t sid, const char *textPath, char *catBuf, int16_t catSize,
                                       char *wordBuf, int16_t wordSize)
{
    LibraryLock lock;
    Session *session = Session_Find(sid, "Lexova_CompressFile");
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    return ThesSq_File(&session->compressor, textPath, catBuf, catSize, wordBuf, wordSize);
}

extern "C" int16_t LEXOVA_COMPRESSEND(int16_t sid, char *buf, int16_t size)
{
    LibraryLock lock;
    Session *session = Session_Find(sid, "Lexova_CompressEnd");
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    return ThesSq_End(&session->compressor, buf, size);
}
