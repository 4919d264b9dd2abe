// The compressor (skeleton while the writer is built).
#include "compressor.h"

#include "../include/lexova.h"

// Answers each call with a fixed result and reads no argument, so the session's state stays all
// zero and output buffers keep their old contents.
int16_t ThesSq_Init(ThesSqState *, const char *, const char *, const char *) { return LEXOVA_UNSUPPORTED_ACTION_ERR; }
int16_t ThesSq_File(ThesSqState *, const char *, char *, int16_t, char *, int16_t) { return LEXOVA_UNSUPPORTED_ACTION_ERR; }
int16_t ThesSq_End(ThesSqState *, char *, int16_t) { return LEXOVA_UNSUPPORTED_ACTION_ERR; }
void ThesSq_Abort(ThesSqState *) {}
int16_t loadPreSufTbls(ThesSqState *, const char *, const char *) { return LEXOVA_FILE_OPEN_ERR; }
// The result is 0 even for a valid word, with nothing stored in the output buffer.
int ThesSq_EncodeWord(const ThesSqState *, const char *, uint8_t *, int) { return 0; }
uint16_t ThesSq_WriteBytes(const void *, uint16_t, FILE *) { return 0; }
