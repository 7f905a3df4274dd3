#pragma once
// One address-book entry and a whole book as held in memory.

#include <QList>
#include <QString>
#include <QStringList>

namespace ondrel {

struct AddressEntry {
    QString alias;
    QString email;
    QString fullName;
    QString city;       // the postal address
    QString phone;
    QString fax;
    QString url;
    QString comment;

    // The eight fields in file order: alias, e-mail, full name, city, phone, fax, URL, comment.
    QStringList fields() const { return {alias, email, fullName, city, phone, fax, url, comment}; }
    // An entry from up to eight fields in file order; missing ones are empty.
    static AddressEntry fromFields(const QStringList &f)
    {
        auto at = [&f](int i) { return i < f.size() ? f.at(i) : QString(); };
        return {at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7)};
    }
    bool operator==(const AddressEntry &) const = default;
};

struct AddressBook {
    QString version;    // line 1: "3.0", or the entry count of the older layout
    QString title;      // line 2
    QList<AddressEntry> entries;

    QStringList aliases() const
    {
        QStringList out;
        for (const AddressEntry &e : entries)
            out << e.alias;
        return out;
    }
};

} // namespace ondrel
