// The two exports that build and split category names (base/names.h does the
// work). Neither takes a session; both only touch the caller's buffers.
#include "base/names.h"
#include "include/lexova.h"

extern "C" char *LEXOVA_MAKECATEGORYNAME(const char *word, uint32_t wordClass, char *buf, int16_t len)
{
    return CategoryName_Make(word, wordClass, buf, len);
}

extern "C" void LEXOVA_SPLITCATEGORYNAME(const char *catName, char *buf, int16_t len, uint32_t *wordClass)
{
    CategoryName_Split(catName, buf, len, wordClass);
}
