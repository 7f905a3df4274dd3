#pragma once
// The messages windows send each other, numbered from 1500, and the record
// one message travels in. Logic that decides how a window answers a message
// uses these without any window library.

#include <QString>
#include <QtGlobal>

namespace ondrel {

namespace WM {
constexpr int LoginOk = 1500;             // mail index -> main: the server accepted the login
constexpr int AddressBookChanged = 1501;  // address picker -> main: open the address book editor
constexpr int RefreshLists = 1502;        // address book editor -> main: refresh the picker's lists
constexpr int IndexPrinted = 1503;        // reader -> index: message lparam printed
constexpr int IndexSaved = 1504;          // reader -> index: message lparam saved
constexpr int IndexReaderClosed = 1505;   // reader -> index: reader wparam closed
constexpr int IndexAnswered = 1506;       // composer -> index: message lparam answered
constexpr int IndexGoto = 1507;           // reader wparam -> index: wants message lparam
constexpr int ReaderLoad = 1508;          // index -> reader: wparam number, text = new temporary file
constexpr int Reserved1509 = 1509;
constexpr int Reserved1510 = 1510;
constexpr int Reserved1511 = 1511;
constexpr int Reserved1512 = 1512;
constexpr int LoginFailed = 1513;         // mail index -> main: the server refused the password
constexpr int Reserved1514 = 1514;
constexpr int AppendRequest = 1515;       // composer/reader -> IMAP index: text = "file folder"
} // namespace WM

struct WindowMessage {
    int message = 0;
    qintptr wparam = 0;
    qintptr lparam = 0;
    QString text;   // a text parameter travels by value
};

} // namespace ondrel
