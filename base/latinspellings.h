// The blocks of Latin letters whose ASCII spellings base/accents.cpp keeps in a
// table made at build time (base/makelatinspellings.cpp): Latin-1 to Latin
// Extended-B, and Latin Extended Additional, in that order.
#pragma once

const char32_t LatinFirst = 0x80, LatinEnd = 0x250;
const char32_t AdditionalFirst = 0x1E00, AdditionalEnd = 0x1F00;
// The most letters a spelling has; a longer one is not kept.
const int LatinSpellingMost = 4;
