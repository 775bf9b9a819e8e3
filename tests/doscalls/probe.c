/* A program for the kernel tests to start: it records its name, its first
 * argument (a script that hands itself on gives its $0 there), how many
 * arguments it got and the descriptors it holds in the file named by
 * $TROVIK_DOS_MARKER (written aside, then renamed into place). */
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAXFDS 64

static int Ascending(const void* a, const void* b) {
    return *(const int*)a - *(const int*)b;
}

int main(int argc, char** argv) {
    const char* path = getenv("TROVIK_DOS_MARKER");
    char temp[4096];
    int fds[MAXFDS];
    int count = 0;
    int i;
    DIR* dir;
    struct dirent* e;
    FILE* out;

    if (path == NULL || snprintf(temp, sizeof temp, "%s.tmp", path) >= (int)sizeof temp)
        return 1;
    dir = opendir("/proc/self/fd");
    if (dir == NULL)
        return 1;
    while ((e = readdir(dir)) != NULL && count < MAXFDS) {
        if (e->d_name[0] >= '0' && e->d_name[0] <= '9' && atoi(e->d_name) != dirfd(dir))
            fds[count++] = atoi(e->d_name);
    }
    closedir(dir);
    qsort(fds, (size_t)count, sizeof fds[0], Ascending);

    out = fopen(temp, "w");
    if (out == NULL)
        return 1;
    fprintf(out, "arg0=%s\narg1=%s\nargs=%d\nfds=", argc > 0 ? argv[0] : "",
            argc > 1 ? argv[1] : "", argc - 1);
    for (i = 0; i < count; i++)
        fprintf(out, "%s%d", i ? "," : "", fds[i]);
    fprintf(out, "\n");
    if (fclose(out) != 0)
        return 1;
    return rename(temp, path) == 0 ? 0 : 1;
}
