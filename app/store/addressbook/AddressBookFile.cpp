#include "store/addressbook/AddressBookFile.h"
#include "store/addressbook/TextLines.h"

#include "core/config/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ondrel {

namespace {

// A field must stay on its own line.
QString oneLine(QString field)
{
    field.replace(QLatin1String("\r\n"), QLatin1String(" "));
    field.replace(u'\r', u' ');
    field.replace(u'\n', u' ');
    return field;
}

QByteArray fieldBytes(const QString &field) { return oneLine(field).toUtf8(); }

} // namespace

bool isCurrentLayout(const QString &firstLine) { return firstLine.trimmed() == QLatin1String(AddressBookVersion); }

AddressBook parseAddressBook(const QStringList &lines)
{
    AddressBook book;
    if (lines.isEmpty())
        return book;
    book.version = lines.at(0);
    if (lines.size() > 1)
        book.title = lines.at(1);
    const bool current = isCurrentLayout(book.version);
    const int fieldCount = current ? 8 : 4;
    qsizetype i = 2;
    // An entry starts whenever one more line follows: its separator, then its fields.
    while (i < lines.size()) {
        ++i; // separator, content ignored
        QStringList f;
        for (int k = 0; k < fieldCount; ++k, ++i)
            f << (i < lines.size() ? lines.at(i) : QString());
        if (current) {
            book.entries << AddressEntry::fromFields(f);
        } else {
            AddressEntry e;
            e.alias = f.at(0);
            e.email = f.at(1);
            e.fullName = f.at(2);
            e.comment = f.at(3);
            book.entries << e;
        }
    }
    return book;
}

bool readAddressBook(const QString &path, AddressBook &book)
{
    QStringList lines;
    if (!readTextLines(path, lines)) {
        book = AddressBook();
        return false;
    }
    book = parseAddressBook(lines);
    return true;
}

QStringList addressBookLines(const QString &title, const QList<AddressEntry> &entries)
{
    QStringList out{QLatin1String(AddressBookVersion), oneLine(title)};
    for (const AddressEntry &e : entries) {
        out << QString();
        for (const QString &f : e.fields())
            out << oneLine(f);
    }
    return out;
}

QString addressBookBackupPath(const QString &path)
{
    const QFileInfo fi(path);
    const QString suffix = fi.suffix();
    if (suffix.isEmpty())
        return path + QStringLiteral(".bak");
    return path.left(path.size() - suffix.size()) + QStringLiteral("bak");
}

bool writeAddressBook(const QString &path, const QString &title, const QList<AddressEntry> &entries)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(joinTextLines(addressBookLines(title, entries))) < 0) {
        out.cancelWriting();
        return false;
    }
    // The new text is complete beside the book; only now is the old book kept as ".bak".
    if (QFileInfo::exists(path)) {
        const QString bak = addressBookBackupPath(path);
        if (QFileInfo::exists(bak) && !QFile::remove(bak)) {
            out.cancelWriting();
            return false;
        }
        if (!QFile::copy(path, bak)) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

bool AppendAddressEntry(const QString &bookName, const QString &alias, const QString &address,
                        const QString &fullName, const QString &comment)
{
    const QString path = settings().UserDir + u'/' + bookName + QStringLiteral(".adb");
    QByteArray old;
    if (!readFileBytes(path, old))
        return false;
    QList<QByteArray> lines = splitTextLines(old);

    bool current = true;
    if (lines.isEmpty()) {
        lines << QByteArray(AddressBookVersion);
    } else if (!isCurrentLayout(decodeTextLine(lines.first()))) {
        current = false;
        bool ok = false;
        const qlonglong n = lines.first().trimmed().toLongLong(&ok);
        lines.first() = QByteArray::number(ok ? n + 1 : 1);
    }
    if (lines.size() < 2)
        lines << QByteArray(); // a book without a title line gets an empty one
    lines << QByteArray() << fieldBytes(alias) << fieldBytes(address) << fieldBytes(fullName);
    if (current)
        lines << QByteArray() << QByteArray() << QByteArray() << QByteArray();
    lines << fieldBytes(comment);

    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (const QByteArray &l : lines)
        bytes += l + "\r\n";
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

} // namespace ondrel
