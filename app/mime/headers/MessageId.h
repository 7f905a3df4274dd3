#pragma once
// The Message-ID of an outgoing message.

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace ondrel {

// "<Ondrel40.D.T.R.user@smtphost>" for now, the login user and the SMTP host of settings().
QByteArray MakeMessageId();
// The same from explicit parts; random lies in [0, 1).
QByteArray MakeMessageId(const QString &user, const QString &smtpHost, const QDateTime &now, double random,
                         const QLocale &locale);

} // namespace ondrel
