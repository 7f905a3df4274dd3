#pragma once
// vCard files (RFC 6350 version 4.0, RFC 2426 version 3.0; version 2.1
// quoted-printable values are read too) to and from address-book entries.
// Mapping: NICKNAME = alias (else FN, else the e-mail's local part), EMAIL,
// FN (else N), the locality of ADR = city, TEL (a "fax" type = fax, the
// preferred other one = phone), URL, NOTE = comment.

#include "store/addressbook/AddressEntry.h"

#include <QByteArray>
#include <QList>

namespace ondrel {

// The entries of every card in the text; cards with no name, nickname or e-mail are skipped.
// A card cut short at the end is taken as far as it goes; garbage outside cards is ignored.
QList<AddressEntry> parseVCards(const QByteArray &bytes);
// The entries as vCards of version 3 or 4, UTF-8, CR LF, lines folded at 75 octets.
QByteArray writeVCards(const QList<AddressEntry> &entries, int version);

} // namespace ondrel
