/* A tiny program for the end-to-end tests to start from the result list.
 * It is started with no arguments, so the file it writes is named by the
 * environment: it appends one line to $TROVIK_MARKER and ends. */
#include <stdio.h>
#include <stdlib.h>

int main(void) {
    const char* path = getenv("TROVIK_MARKER");
    FILE* f;

    if (path == NULL || path[0] == '\0')
        return 1;
    f = fopen(path, "a");
    if (f == NULL)
        return 1;
    fputs("started\n", f);
    return fclose(f) == 0 ? 0 : 1;
}
