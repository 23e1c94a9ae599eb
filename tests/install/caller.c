/* caller.c - another program using the installed library: it packs one file,
 * lists it through a small buffer, and refuses a bad command, checking the
 * result codes and reports the header promises. */
#include <stdio.h>
#include <string.h>
#include <tolvek-lzh/unlha.h>

static int failures = 0;

static void expect(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

static void keep(void* user, const char* report, unsigned long long length) {
    snprintf((char*)user, 256, "%.*s", (int)(length < 255 ? length : 255), report);
}

int main(int argc, char** argv) {
    char packCmd[4096], listCmd[4096], out[64], whole[256] = "";
    if (argc != 3) return 2;
    snprintf(packCmd, sizeof packCmd, "a \"%s\" \"%s\"", argv[1], argv[2]);
    snprintf(listCmd, sizeof listCmd, "l \"%s\"", argv[1]);

    expect(Unlha(NULL, packCmd, out, sizeof out) == UNLHA_OK, "a packs the file");
    expect(Unlha(NULL, listCmd, out, sizeof out) == UNLHA_OK, "l lists the archive");
    expect(strlen(out) < sizeof out, "the report fits the buffer");
    expect(Unlha(NULL, "q x.lzh", out, sizeof out) == UNLHA_ERR_COMMAND, "q is refused");
    const char* words[] = {"l", argv[1]};
    expect(UnlhaArgs(2, words, NULL, NULL, keep, whole) == UNLHA_OK, "UnlhaArgs lists it");
    printf("%s", whole);
    return failures == 0 ? 0 : 1;
}
