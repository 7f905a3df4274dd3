#include "mime/headers/MessageId.h"

#include "core/config/Settings.h"

#include <QRandomGenerator>

#include <cmath>

namespace ondrel {

namespace {

// Every character but A-Z, a-z, 0-9 becomes filler.
QByteArray alnumOnly(const QString &text, char filler)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
        out.append(keep ? char(u) : filler);
    }
    return out;
}

// Keeps the characters a message id may hold around its "@"; anything else (blanks,
// line breaks, brackets, non-ASCII) becomes "_".
QByteArray idAtoms(const QString &text)
{
    static const char allowed[] = "!#$%&'*+-/=?^_`{|}~.";
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
        for (const char *p = allowed; !keep && *p; ++p)
            keep = (u == char16_t(*p));
        out.append(keep ? char(u) : '_');
    }
    return out;
}

} // namespace

QByteArray MakeMessageId(const QString &user, const QString &smtpHost, const QDateTime &now, double random,
                         const QLocale &locale)
{
    const QByteArray d = alnumOnly(locale.toString(now.date(), QLocale::ShortFormat), 'x');
    const QByteArray t = alnumOnly(locale.toString(now.time(), QLocale::LongFormat), 'y');
    // Rounded to the nearest integer, a tie to the even one (the default rounding mode).
    const auto r = qint64(std::nearbyint(random * 1000000.0));
    return "<Ondrel40." + d + '.' + t + '.' + QByteArray::number(r) + '.' + idAtoms(user) + '@' + idAtoms(smtpHost)
           + '>';
}

QByteArray MakeMessageId()
{
    const Settings &s = settings();
    return MakeMessageId(s.UserName, s.SmtpHost, QDateTime::currentDateTime(),
                         QRandomGenerator::global()->generateDouble(), QLocale::system());
}

} // namespace ondrel
