#include "store/addressbook/AddressHelpers.h"
#include "store/addressbook/AddressBookFile.h"
#include "store/addressbook/AddressLists.h"

#include "core/config/Settings.h"

namespace ondrel {

QString ReadAliases(const QString &path)
{
    AddressBook book;
    readAddressBook(path, book);
    AddressLists &l = addressLists();
    l.AliasList = book.aliases();
    l.Title = book.title;
    return book.title;
}

QString EntryEmail(int n)
{
    if (n < 1)
        return {};
    AddressBook book;
    if (!readAddressBook(settings().DefaultAddressBookPath, book) || n > book.entries.size())
        return {};
    return book.entries.at(n - 1).email;
}

void SplitAddressList(const QString &text, QStringList &list)
{
    list.clear();
    QString piece;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool last = i == text.size() - 1;
        if (c == u',') {
            list << piece;
            piece.clear();
            continue;
        }
        if (c != u' ')
            piece += c;
        if (last)
            list << piece;
    }
}

int CompareAliases(const QString &a, const QString &b) { return CompareUpperAliases(a.toUpper(), b.toUpper()); }

int CompareUpperAliases(const QString &x, const QString &y)
{
    const qsizetype n = qMin(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (x.at(i) != y.at(i))
            return x.at(i).unicode() < y.at(i).unicode() ? -1 : 1;
    }
    if (x.size() == y.size())
        return 0;
    return x.size() < y.size() ? -1 : 1;
}

} // namespace ondrel
