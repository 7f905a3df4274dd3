#pragma once
// The pictures of the main window's tool-bar buttons, drawn for the program.

#include <QIcon>
#include <QString>

namespace ondrel {

// The picture of the tool-bar button named name (BReadMessages, BComposeMessage, ...); a plain one for other names.
QIcon toolIcon(const QString &name);

} // namespace ondrel
