/* The smallest host of the library, in plain C: opens a session, prints the
   library's version, closes the session. */
#include <lexova.h>
#include <stdio.h>

int main(void)
{
    char version[16];
    int16_t sid = LEXOVA_OPENSESSION();
    if (sid < 0) {
        fprintf(stderr, "hello_host: cannot open a session (%d)\n", sid);
        return 1;
    }
    printf("Lexova %s, session %d\n", LEXOVA_VERSION(version, (int16_t)sizeof version), sid);
    return LEXOVA_CLOSESESSION(sid) == 0 ? 0 : 1;
}
