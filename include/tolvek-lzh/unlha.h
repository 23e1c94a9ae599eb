/* tolvek-lzh/unlha.h - the C entry points of libunlha32.so, the only header a
 * caller includes (pkg-config --cflags --libs unlha32).
 *
 * Every call carries out one command line of the archiver's language (see
 * docs/command-language.md) and leaves a NUL-terminated UTF-8 report in
 * `output`: never more than `size` bytes, cut at a character boundary. The calls
 * keep no state between them, so several threads may call at once; calls
 * that write into one folder take turns (docs/command-language.md). No exception
 * ever leaves them. */
#ifndef TOLVEK_UNLHA_H
#define TOLVEK_UNLHA_H

#ifdef __cplusplus
extern "C" {
#endif

/* Results. 0 is success; every other value means the command did not fully
 * succeed, and the report says why and with which file. The values are stable. */
enum {
    UNLHA_OK = 0,
    UNLHA_ERR_COMMAND = 1,     /* unknown command or switch, missing argument, bad quote,
                                  or what the chosen header level cannot hold */
    UNLHA_ERR_NOT_FOUND = 2,   /* a named file, folder or archive does not exist */
    UNLHA_ERR_BAD_ARCHIVE = 3, /* not an LZH archive, broken or truncated, CRC error */
    UNLHA_ERR_IO = 4,          /* reading or writing failed (no room, no permission, ...),
                                  or `a` stored a file that changed while it was read */
    UNLHA_ERR_KEPT = 5,        /* extraction: files already there were kept, not overwritten */
    UNLHA_ERR_REFUSED = 6,     /* extraction: entries whose names would leave the folder */
    UNLHA_ERR_UNSUPPORTED = 7, /* a compression method this library cannot decode */
    UNLHA_ERR_CANCELLED = 8,   /* the progress callback asked to stop */
    UNLHA_ERR_INTERNAL = 9     /* out of memory or an unexpected failure */
};

/* hwnd is ignored (there is never an owner window). */
int Unlha(void* hwnd, const char* cmdLine, char* output, unsigned long size);

/* Progress: called on the calling thread only, with the file being worked on
 * (UTF-8, never NULL, control characters and bytes that are not UTF-8 shown as "?"), the bytes done
 * and the bytes in all, at the start, about every 50 ms while work advances, and at the end. A
 * non-zero return cancels: the call stops at the next member boundary or sooner, removes what it
 * was writing (an earlier archive stays as it was) and returns UNLHA_ERR_CANCELLED. */
typedef int (*UnlhaProgressFn)(void* user, const char* currentFile, unsigned long long bytesDone,
                               unsigned long long bytesTotal);

/* Unlha with a progress callback; cb may be NULL, and then it is exactly Unlha. */
int UnlhaEx(void* hwnd, const char* cmdLine, char* output, unsigned long size, UnlhaProgressFn cb,
            void* user);

/* Receives the whole report of UnlhaArgs, however long, once before the call
 * returns: `length` bytes of UTF-8, then a NUL. */
typedef void (*UnlhaReportFn)(void* user, const char* report, unsigned long long length);

/* One command given as separate words, the way a shell passes them: words[0] is
 * the command letter, then switches and names, each word one token whatever it
 * holds (spaces and double quotes are part of a name). A word that begins with
 * "-" is a switch, until the word "--". cb and user are as for UnlhaEx; the
 * report goes to `report` (may be NULL). */
int UnlhaArgs(int count, const char* const* words, UnlhaProgressFn cb, void* user,
              UnlhaReportFn report, void* reportUser);

/* Receives the report of UnlhaArgsInPieces a piece at a time, in order, once the
 * command is done: each piece whole lines, `length` bytes of UTF-8, then a NUL;
 * `result` is the call's result, the same for every piece. An empty report (a
 * success under -q) comes as no piece at all. */
typedef void (*UnlhaReportPieceFn)(void* user, int result, const char* piece,
                                   unsigned long long length);

/* UnlhaArgs for reports of any length (a listing of a million entries): the
 * library never holds more than a few hundred KiB of a report, keeping the rest
 * in a temporary file, and passes it on in pieces that together are the report
 * UnlhaArgs would give. `piece` may be NULL. */
int UnlhaArgsInPieces(int count, const char* const* words, UnlhaProgressFn cb, void* user,
                      UnlhaReportPieceFn piece, void* pieceUser);

/* For a program, never called by the library itself: from now on SIGINT,
 * SIGTERM, SIGHUP and SIGPIPE remove the temporary files that running calls are
 * writing and end the process with 128 + the signal's number, as a shell reports
 * it. A signal ignored on entry stays ignored. `farewell`, when not NULL, is
 * written to stderr first (to clear a progress line) and must stay valid. */
void UnlhaExitOnSignals(const char* farewell);

#ifdef __cplusplus
}
#endif

#endif
