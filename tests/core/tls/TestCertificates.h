#pragma once
// Certificates made by openssl at test time in a temporary folder: a test CA,
// server certificates it signs (for 127.0.0.1 and localhost, for another
// host only, one that has expired, a second good one) and a self-signed one.

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

#include <map>

namespace ondrel::test {

struct ServerIdentity {
    QSslCertificate certificate;
    QSslKey key;
};

class TestCertificates {
public:
    enum Which { Good, Good2, WrongHost, Expired, SelfSigned, SelfSigned2 };

    // Makes them all; false with error() set when openssl fails.
    bool make();
    QString error() const { return m_error; }
    QSslCertificate ca() const { return m_ca; }
    ServerIdentity identity(Which which) const { return m_ids.at(which); }
    QString folder() const { return m_dir.path(); }

private:
    bool run(const QStringList &arguments);
    bool leaf(Which which, const QString &name, const QString &altNames, bool selfSigned, bool expired);
    QTemporaryDir m_dir;
    QSslCertificate m_ca;
    std::map<Which, ServerIdentity> m_ids;
    QString m_error;
};

} // namespace ondrel::test
