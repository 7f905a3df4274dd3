#pragma once
// The program-wide address lists shared by the recipient picker, reply and the
// composing window: the current book's aliases and title, the composed To, Cc
// and Bcc lists and whether the picker was last left with Cancel.

#include <QString>
#include <QStringList>

namespace ondrel {

struct AddressLists {
    QStringList AliasList;     // aliases of the current book, file order
    QString Title;             // its title
    QStringList ComposedTo;
    QStringList ComposedCc;
    QStringList ComposedBcc;
    bool PickerCancelled = false;

    // True while any composed list holds an address.
    bool composedInUse() const { return !ComposedTo.isEmpty() || !ComposedCc.isEmpty() || !ComposedBcc.isEmpty(); }
    // Empties the three composed lists.
    void clearComposed()
    {
        ComposedTo.clear();
        ComposedCc.clear();
        ComposedBcc.clear();
    }
};

// The process-wide lists.
AddressLists &addressLists();
// Puts the lists back to their start state (tests, change of user).
void resetAddressLists();

} // namespace ondrel
