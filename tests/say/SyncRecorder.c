// Preloaded into say by a test: writes each rename and each fsync of a
// folder, in the order they happen, to the file named by SYNC_RECORD.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

static void note(const char* what, const char* path) {
    const char* record = getenv("SYNC_RECORD");
    FILE* file = record ? fopen(record, "a") : NULL;
    if (!file) return;
    fprintf(file, "%s %s\n", what, path);
    fclose(file);
}

int fsync(int fd) {
    int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        char link[64], path[4096];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t length = readlink(link, path, sizeof path - 1);
        if (length > 0) {
            path[length] = '\0';
            note("fsync", path);
        }
    }
    return real(fd);
}

int rename(const char* from, const char* to) {
    int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    note("rename", to);
    return real(from, to);
}
