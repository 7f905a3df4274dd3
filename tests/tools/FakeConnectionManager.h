#pragma once
// A connection manager for tests: a phone book given by the test, the dials and
// hang-ups it was asked for recorded, and the states reported when the test says.

#include "tools/ConnectionManager.h"

#include "core/config/PasswordCoding.h"

#include <QList>

namespace ondrel::test {

class FakeConnectionManager : public ConnectionManager {
public:
    bool present = true;
    QStringList book;
    QString address;
    QList<DialRequest> dialled;
    QList<int> ended;   // entries hung up

    bool available() override { return present; }
    QStringList entries() override { return book; }
    QString ipAddress() override { return address; }
    // The manager reports a new state.
    void step(RasState state, const QString &type = {}, const QString &device = {}) { report(state, type, device); }

protected:
    void startDial(const DialRequest &request) override { dialled << request; }
    void endConnection(int entry) override { ended << entry; }
};

// The global file's RAS section as the setup dialog writes it.
inline QByteArray rasSection(int useStored, int dialMode, int entry, const QString &password = QStringLiteral("s3cret"))
{
    return QStringLiteral("[RAS]\nuseras=1\nuser=dialer\npassword=%1\ndomain=corp\nphonenumber=5551234\n"
                          "default=%2\nentrynumber=%3\ndialmode=%4\n")
        .arg(PasswordEncode(password, passwordCodingConstants().key))
        .arg(useStored)
        .arg(entry)
        .arg(dialMode)
        .toUtf8();
}

} // namespace ondrel::test
