// The three exports of compression: each checks the session id and hands the
// session's compressor state to the compressor. The states are kept here, one per
// session id, so no other engine file needs the compressor. Beside them, the
// export that stores a compressed thesaurus's index beside it.
#include "engine/compression.h"
#include "engine/entry.h"

#include "base/log.h"
#include "compressed/indexstore.h"
#include "convert/compressor.h"
#include "engine/session.h"
#include "include/lexova.h"

#include <cstring>

namespace {

// The compressor's state of each session id; all zero while no compression is
// under way (a new session's). Each is guarded by its session's lock: only a call
// holding the session (SessionHold) touches it.
ThesSqState compressorStates[MaxSessions];

} // namespace

void Compression_Abandon(int16_t sid)
{
    if (sid < 0 || sid >= MaxSessions)
        return;
    ThesSq_Abort(&compressorStates[sid]);
    std::memset(&compressorStates[sid], 0, sizeof compressorStates[sid]);
}

int16_t Lexova_CompressInit(int16_t sid, const char *outPath, const char *prefixPath, const char *suffixPath)
{
    SessionHold hold(sid, "Lexova_CompressInit");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    if (!outPath || !prefixPath || !suffixPath) {
        DebugLog("Lexova_CompressInit: no file name");
        return LEXOVA_FILE_OPEN_ERR;
    }
    return ThesSq_Init(&compressorStates[sid], outPath, prefixPath, suffixPath);
}

int16_t Lexova_CompressFile(int16_t sid, const char *textPath, char *catBuf, int16_t catSize,
                            char *wordBuf, int16_t wordSize)
{
    SessionHold hold(sid, "Lexova_CompressFile");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    return ThesSq_File(&compressorStates[sid], textPath, catBuf, catSize, wordBuf, wordSize);
}

int16_t Lexova_CompressEnd(int16_t sid, char *buf, int16_t size)
{
    SessionHold hold(sid, "Lexova_CompressEnd");
    Session *session = hold.session();
    if (!session)
        return LEXOVA_BAD_SESSION_ID_ERR;
    return ThesSq_End(&compressorStates[sid], buf, size);
}

int16_t Lexova_StoreIndex(const char *path)
{
    if (!path) {
        DebugLog("Lexova_StoreIndex: no file name");
        return LEXOVA_FILE_OPEN_ERR;
    }
    return CThesStore_StoreBeside(path);
}
