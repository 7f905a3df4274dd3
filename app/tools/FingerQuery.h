#pragma once
// A finger query: the user name followed by LF alone; the answer, up to the
// server's close, is gathered into display lines (at most 200; when full they
// are cleared and a warning is written before the rest).

#include "tools/ToolConversation.h"

#include <QStringList>

namespace ondrel {

class FingerQuery : public ToolConversation {
    Q_OBJECT
public:
    static constexpr int ComponentTimeOutSeconds = 30;

    // Takes ownership of socket.
    explicit FingerQuery(ClientSocket *socket, QObject *parent = nullptr);

    // Starts the query of user at host:port; false (nothing opened) when user holds CR or LF.
    bool start(const QString &host, int port, const QString &user);
    // The answer so far as display lines.
    QStringList lines() const { return m_lines; }

    // Adds received bytes to display lines by the memo rule (200 lines, then cleared with a warning).
    static void appendToMemo(QStringList &lines, const QByteArray &bytes);

signals:
    // More of the answer arrived; lines() holds it.
    void linesChanged();

protected:
    void connectedToServer() override;
    void rawData() override;
    void peerClosed() override;

private:
    QByteArray m_query;
    QStringList m_lines;
};

} // namespace ondrel
