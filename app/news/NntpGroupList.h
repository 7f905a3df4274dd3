#pragma once
// The group list activity: greeting, LIST into the group list file (the raw
// reply: status line, the lines as the server sent them, the final "." line),
// QUIT. The end of the list is found on the byte stream, however the bytes
// were split. States: 0 greeting, 1 receiving the list, 2 quitting.

#include "news/NntpConversation.h"

#include <QFile>

namespace ondrel {

class NntpGroupList : public NntpConversation {
    Q_OBJECT
public:
    enum State { Greeting = 0, Receiving = 1, Quitting = 2 };
    using NntpConversation::NntpConversation;

    // Creates (truncates) the file at path and starts; false (nothing opened) when it cannot be written.
    bool start(const QString &path);
    qint64 bytesReceived() const { return bulkReceived(); }

protected:
    void greeted() override;
    void bulkDone() override;
    void ending() override;

private:
    QFile m_file;
};

} // namespace ondrel
