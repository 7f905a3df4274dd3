/* The two file-to-file entry points over compface's in-place conversions.
 *
 * compface converts a NUL-terminated text in place and keeps its working
 * state in process-wide variables; it leaves an error by longjmp back into
 * its own entry function, so nothing of ours is skipped, but whatever state
 * the aborted run left behind stays for the next call. reset_state() puts
 * that state back before every conversion. */

#include "facecodec.h"

#include <stdio.h>
#include <string.h>

/* compface.h defines short global macros (P, WORD, COMP, WIDTH ...) and
 * unprefixed globals (F, B, G, status ...): it is included here only, last. */
#include <compface.h>

enum { WorkSize = 2048 };

enum {
    ReadFailed = -3,
    WriteFailed = -4
};

/* The work buffer: up to WorkSize characters of input plus the NUL. compface
 * writes its result over it; the longest result (the picture text, 1056
 * characters) fits. */
static char work[WorkSize + 1];
/* The printable characters of an X-Face string as read, and the string made
 * again from its picture, to tell a well-formed string from a damaged one. */
static char given[WorkSize + 1];
static char again[WorkSize + 1];

static void reset_state(void)
{
    NumProbs = 0;         /* probability stack; compface does not clear it */
    B.b_words = 0;        /* the big number */
    status = ERR_OK;
    compface_xbitmap = 0; /* plain picture text, not XBM, on output */
}

/* Reads up to WorkSize characters into work; returns the count or ReadFailed. */
static int read_input(FILE *in)
{
    size_t total = 0;
    while (total < WorkSize) {
        size_t n = fread(work + total, 1, WorkSize - total, in);
        total += n;
        if (n == 0) {
            if (ferror(in))
                return ReadFailed;
            break;
        }
    }
    work[total] = '\0';
    return (int)total;
}

static int write_output(FILE *out, const char *text)
{
    size_t len = strlen(text);
    size_t done = 0;
    while (done < len) {
        size_t n = fwrite(text + done, 1, len - done, out);
        if (n == 0)
            return WriteFailed;
        done += n;
    }
    return 0;
}

/* Copies the printable characters of text to dst, leaving out leading '!'
 * (zero digits); false when text holds anything but printable characters and
 * line white space. */
static int take_digits(const char *text, size_t len, char *dst)
{
    size_t n = 0;
    for (size_t i = 0; i < len; ++i) {
        unsigned char c = (unsigned char)text[i];
        if (c >= FIRSTPRINT && c <= LASTPRINT) {
            if (n > 0 || c != FIRSTPRINT)
                dst[n++] = (char)c;
        } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            return 0;
        }
    }
    dst[n] = '\0';
    return 1;
}

static int compress_work(size_t len)
{
    (void)len;
    reset_state();
    return compface(work);
}

/* uncompface() takes any text: it skips what is not printable, stops when the
 * picture is complete whatever is left, and makes some picture of too little.
 * A string is taken only when it is printable text, nothing is left over, and
 * compressing its picture gives the same string back. */
static int expand_work(size_t len)
{
    if (!take_digits(work, len, given) || given[0] == '\0')
        return ERR_INSUFF;

    reset_state();
    int rc = uncompface(work);
    if (rc != ERR_OK)
        return rc;
    if (B.b_words != 0)
        return ERR_EXCESS;

    memcpy(again, work, sizeof again);
    reset_state();
    if (compface(again) != ERR_OK || !take_digits(again, strlen(again), again)
        || strcmp(given, again) != 0)
        return ERR_INSUFF;
    return ERR_OK;
}

static int convert(const char *inPath, const char *outPath, int (*conversion)(size_t))
{
    FILE *in = inPath ? fopen(inPath, "rb") : NULL;
    FILE *out = outPath ? fopen(outPath, "wb") : NULL;
    int result;

    if (!in)
        result = ReadFailed;
    else if (!out)
        result = WriteFailed;
    else {
        result = read_input(in);
        if (result > 0) {
            result = conversion((size_t)result);
            if (result == ERR_OK)
                result = write_output(out, work);
        }
    }

    if (in)
        fclose(in);
    if (out && fclose(out) != 0 && result == ERR_OK)
        result = WriteFailed;
    return result;
}

int comprime(const char *in, const char *out)
{
    return convert(in, out, compress_work);
}

int descomprime(const char *in, const char *out)
{
    return convert(in, out, expand_work);
}
