#pragma once
// How the tool windows show a failed query: "Time Out!" in an information box
// titled with the tool's caption, anything else as a plain message.

#include "core/conversation/Failure.h"

#include <QString>

namespace ondrel {

void showToolFailure(const QString &caption, const Failure &failure);

} // namespace ondrel
