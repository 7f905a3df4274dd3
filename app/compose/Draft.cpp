#include "compose/Draft.h"

#include "store/addressbook/AddressHelpers.h"

namespace ondrel {

QStringList envelopeRecipients(const Draft &draft)
{
    QStringList list;
    if (draft.composed()) {
        list << draft.toList << draft.ccList << draft.bccList;
    } else {
        SplitAddressList(draft.to, list);
    }
    list.removeIf([](const QString &s) { return s.trimmed().isEmpty(); });
    return list;
}

bool headerHasHighCharacters(const Draft &draft)
{
    const auto high = [](const QString &s) { return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 126; }); };
    if (high(draft.subject))
        return true;
    const QStringList r = envelopeRecipients(draft);
    return std::any_of(r.begin(), r.end(), high);
}

} // namespace ondrel
