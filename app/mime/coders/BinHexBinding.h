#pragma once
// The binding to the BinHex 4.0 codec library (file to file).

#include <QString>

namespace ondrel {

// True when the program was built with the BinHex codec.
bool BinHexAvailable();
// Encodes the file input as BinHex text into output; 0 on success, non-zero on failure.
int BinHexEncodeFile(const QString &input, const QString &output);
// Finds the BinHex data in the text file input and writes its data fork to output; 0 on success.
int BinHexDecodeFile(const QString &input, const QString &output);

} // namespace ondrel
