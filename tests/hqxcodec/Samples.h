#pragma once
// Sample files for round trips: sizes around the coder's group and run limits,
// random data, and long runs of the marker byte 0x90 and of other bytes.

#include <QByteArray>

namespace hqxtest {

// Adds the columns "content" (QByteArray) and the rows; an empty content is a valid row
// that no coder may accept.
void addSampleRows();

} // namespace hqxtest
