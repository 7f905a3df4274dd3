#pragma once
// BinHex 4.0 coder, file to file. Both functions return 0 on success and 1 on failure;
// on failure the output file is left as it was.

#if defined(__GNUC__)
#  define HQXCODEC_API __attribute__((visibility("default")))
#else
#  define HQXCODEC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Encodes file in (with in + ".rsr" as resource fork when present) as BinHex 4.0 text into out.
HQXCODEC_API int codebinhex(const char *in, const char *out);
// Decodes the BinHex 4.0 data found in text file in: data fork into out, resource fork beside it as NAME.rsr.
HQXCODEC_API int decodebinhex(const char *in, const char *out);

#ifdef __cplusplus
}
#endif
