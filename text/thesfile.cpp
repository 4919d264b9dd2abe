// The text thesaurus file reader and writer: see thesfile.h.
#include "thesfile.h"

#include "../include/lexova.h"

void ThesFile_InitReader(ThesFileReader *reader, FILE *file)
{
    reader->file = file;
    reader->pushedLine[0] = '\0';
    reader->hasPushedLine = false;
    reader->textEnded = false;
    reader->readError = 0;
}

int16_t ThesFile_ReadLine(ThesFileReader *, char *buffer)
{
    buffer[0] = '\0';
    return ThesEndOfFile;
}

void ThesFile_PushBack(ThesFileReader *, const char *) {}

int16_t ThesFile_ReadCat(ThesFileReader *, TextCategory *) { return 0; }

int16_t ThesFile_WriteCat(FILE *, const TextCategory *) { return -1; }
