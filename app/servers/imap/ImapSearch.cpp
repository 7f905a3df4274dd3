#include "servers/imap/ImapSearch.h"

#include "servers/imap/ImapNames.h"

namespace ondrel {

namespace {

constexpr const char *FlagParts[] = {"", "ANSWERED ", "DELETED ", "SEEN ", "FLAGGED ",
                                     "UNANSWERED ", "UNDELETED ", "UNSEEN ", "UNFLAGGED "};
constexpr const char *FieldParts[] = {"FROM ", "SUBJECT ", "BODY ", "TEXT "};

bool ascii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

ImapSearch::Criteria ImapSearch::build(int field, int flag, const QString &text)
{
    Criteria c;
    if (flag > 0 && flag < int(std::size(FlagParts)))
        c.flagPart = FlagParts[flag];
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.remove(QChar(0));
    if (!t.isEmpty()) {
        c.fieldPart = FieldParts[field >= 0 && field < int(std::size(FieldParts)) ? field : 0];
        c.text = t;
    }
    return c;
}

QString ImapSearch::Criteria::display() const
{
    QString out = QString::fromLatin1(flagPart + fieldPart);
    if (!fieldPart.isEmpty())
        out += QString::fromUtf8(ImapNames::quoted(text.toUtf8()));
    return out;
}

TaggedCommand ImapSearch::command(const Criteria &criteria)
{
    ImapCommandBuilder b;
    b.atom("search ");
    if (!criteria.fieldPart.isEmpty() && !ascii(criteria.text))
        b.atom("CHARSET UTF-8 ");
    b.atom(criteria.flagPart).atom(criteria.fieldPart);
    if (!criteria.fieldPart.isEmpty())
        b.name(criteria.text.toUtf8());
    return b.command();
}

QStringList ImapSearch::foundList(const QList<ImapResponse> &untagged)
{
    QStringList out;
    for (const ImapResponse &r : untagged) {
        if (r.kind() != ImapResponse::Kind::Untagged || r.keyword() != "SEARCH")
            continue;
        for (const ImapValue &v : r.data())
            if (v.type() == ImapValue::Type::Number && v.toNumber() > 0)
                out.append(QString::fromLatin1(v.text()));
    }
    if (out.isEmpty())
        out.append(QStringLiteral("0"));
    return out;
}

bool ImapSearch::nothingFound(const QStringList &found)
{
    return found.size() == 1 && found.first() == QLatin1String("0");
}

} // namespace ondrel
