#pragma once
// Numeric HTML character references for text written into an HTML body.

#include <QByteArray>
#include <QChar>
#include <QString>

namespace ondrel {

// "&#N;" for codes 32-47, 58-64, 91-96, 123-126 and 160-255; any other byte unchanged.
QByteArray HtmlCharRef(char c);
// The same for a character of text; characters above 255 are unchanged.
QString HtmlCharRef(QChar c);

} // namespace ondrel
