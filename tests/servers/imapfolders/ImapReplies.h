#pragma once
// Server responses for the folder tests: IMAP text (lines ending in CR LF, literals
// included) framed into responses by the program's own framer.

#include "core/framing/ImapResponseFramer.h"

#include <QList>
#include <QTest>

namespace ondrel::test::imapfolders {

// Every response of text; fails the test on a framing error or bytes left over.
inline QList<ImapResponse> responses(QByteArray text)
{
    QList<ImapResponse> out;
    ImapResponseFramer framer;
    for (;;) {
        const FrameResult r = framer.feed(text);
        if (r == FrameResult::Error) {
            QTest::qFail(qPrintable(framer.errorText()), __FILE__, __LINE__);
            return out;
        }
        if (r == FrameResult::NeedMore)
            break;
        out.append(framer.response());
        framer.reset();
    }
    if (framer.literalSize() != 0)
        QTest::qFail("response cut in a literal", __FILE__, __LINE__);
    return out;
}

inline ImapResponse response(const QByteArray &line)
{
    const QList<ImapResponse> all = responses(line.endsWith("\r\n") ? line : line + "\r\n");
    return all.isEmpty() ? ImapResponse() : all.first();
}

} // namespace ondrel::test::imapfolders
