/* only_unlha.c - a library from before progress reports: Unlha alone, no
   UnlhaEx, so that the bridge's fallback is shown with a real library. */
#include <string.h>

int Unlha(void* hwnd, const char* cmdLine, char* output, unsigned long size) {
    static const char report[] = "only Unlha";
    (void)hwnd;
    (void)cmdLine;
    if (size >= sizeof report) memcpy(output, report, sizeof report);
    return 0;
}
