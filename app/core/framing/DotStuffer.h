#pragma once
// DotStuffer: the sending side of a dot-terminated block (SMTP DATA, RFC 5321 section
// 4.5.2; NNTP POST, RFC 3977 section 3.1.1). Bulk data is passed through in chunks of
// any size: a line beginning with "." gets one more "." in front, and a bare LF (not
// preceded by CR) becomes CR LF, since servers refuse bare line feeds; a CR not followed
// by LF is passed on as it is. finish() gives the end of the block: CR LF when the data
// did not end with a line end, then "." CR LF. The data is never checked otherwise.

#include <QByteArray>

namespace ondrel {

class DotStuffer {
public:
    // The bytes to send for the next chunk of data.
    QByteArray stuff(QByteArrayView chunk);
    // The bytes that end the block; afterwards the stuffer starts a new block.
    QByteArray finish();
    void reset();

private:
    bool m_atLineStart = true;
    bool m_afterCr = false;
};

} // namespace ondrel
