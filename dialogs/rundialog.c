/* lexova-dialog: opens the library's thesaurus dialog from a shell, the way a
   host application does, and reports the word the user picked.

     lexova-dialog [--profile FILE] [--result FILE] [WORD]

   WORD seeds the dialog's word box; --profile makes FILE the profile in use;
   --result writes "selected=<word>" and "keyword=<word>" lines to FILE after the
   dialog (standard output stays the terminal the dialog is shown on). */
#include "include/lexova.h"

#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    const char *resultFile = NULL;
    for (int arg = 1; arg < argc; ++arg) {
        if (strcmp(argv[arg], "--profile") == 0 && arg + 1 < argc) {
            LEXOVA_SETINIFILE(argv[++arg]);
        } else if (strcmp(argv[arg], "--result") == 0 && arg + 1 < argc) {
            resultFile = argv[++arg];
        } else if (argv[arg][0] == '-') {
            fprintf(stderr, "usage: lexova-dialog [--profile FILE] [--result FILE] [WORD]\n");
            return 2;
        } else {
            LEXOVA_SETKEYWORD(argv[arg]);
        }
    }
    int result = LEXOVA_DIALOG(0);
    char selected[32], keyword[32];
    LEXOVA_GETSELECTEDWORD(selected, sizeof selected);
    LEXOVA_GETKEYWORD(keyword, sizeof keyword);
    FILE *out = resultFile ? fopen(resultFile, "w") : NULL;
    if (resultFile && !out) {
        fprintf(stderr, "lexova-dialog: can't write %s\n", resultFile);
        return 1;
    }
    if (out) {
        fprintf(out, "selected=%s\nkeyword=%s\n", selected, keyword);
        fclose(out);
    }
    return result == 0 ? 0 : 1;
}
