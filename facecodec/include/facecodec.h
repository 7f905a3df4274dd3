#pragma once
/* X-Face conversion, file to file. Both calls return 0 on success, 1 when input
 * was left over, -1 for a bad picture text or X-Face string, -2 for an internal
 * error of the conversion, -3 when reading the input failed and -4 when writing
 * the output failed; only 0 leaves a result in the output file. Not reentrant. */

#if defined(__GNUC__)
#  define FACECODEC_API __attribute__((visibility("default")))
#else
#  define FACECODEC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Compresses the 48-line picture text in file in into an X-Face string in file out. */
FACECODEC_API int comprime(const char *in, const char *out);
/* Expands the X-Face string in file in into the 48-line picture text in file out. */
FACECODEC_API int descomprime(const char *in, const char *out);

#ifdef __cplusplus
}
#endif
