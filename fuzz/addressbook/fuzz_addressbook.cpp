// Address book files and vCards from anywhere: parsing never crashes, and a
// book written back from what was read reads back to the same entries.

#include "store/addressbook/AddressBookFile.h"
#include "store/addressbook/TextLines.h"
#include "store/addressbook/VCard.h"

#include <cstdlib>

using namespace ondrel;

namespace {
// What a field becomes when written: a line break inside it turns into a blank.
QString asWritten(QString f)
{
    f.replace(QLatin1String("\r\n"), QLatin1String(" "));
    f.replace(u'\r', u' ');
    f.replace(u'\n', u' ');
    return f;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    QStringList lines;
    for (const QByteArray &l : splitTextLines(bytes))
        lines << decodeTextLine(l);
    const AddressBook book = parseAddressBook(lines);
    QStringList written;
    for (const QByteArray &l : splitTextLines(joinTextLines(addressBookLines(book.title, book.entries))))
        written << decodeTextLine(l);
    const AddressBook again = parseAddressBook(written);
    if (again.title != asWritten(book.title) || again.entries.size() != book.entries.size())
        std::abort();
    for (qsizetype i = 0; i < book.entries.size(); ++i) {
        QStringList expected;
        for (const QString &f : book.entries[i].fields())
            expected << asWritten(f);
        if (again.entries[i].fields() != expected)
            std::abort();
    }

    const QList<AddressEntry> cards = parseVCards(bytes);
    for (int version : {3, 4}) {
        const QList<AddressEntry> back = parseVCards(writeVCards(cards, version));
        if (back.size() != cards.size())
            std::abort();
    }
    return 0;
}
