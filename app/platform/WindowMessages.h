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

// The text of an append request (1515): the message file's name, a blank and
// the remote folder's name. Blanks and "%" in the file name travel as "%20" and
// "%25", so the first blank always ends the file name and the folder name keeps
// its own blanks. A file name without either reads the same both ways.
inline QString appendRequestText(const QString &file, const QString &folder)
{
    QString f = file;
    f.replace(QLatin1Char('%'), QLatin1String("%25")).replace(QLatin1Char(' '), QLatin1String("%20"));
    return f + QLatin1Char(' ') + folder;
}

struct AppendRequestParts {
    QString file;
    QString folder;
    bool valid = false;   // false when the text has no blank or either name is empty
};

inline AppendRequestParts parseAppendRequest(const QString &text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank <= 0 || blank + 1 >= text.size())
        return {};
    QString file = text.left(blank);
    file.replace(QLatin1String("%20"), QLatin1String(" ")).replace(QLatin1String("%25"), QLatin1String("%"));
    return {file, text.mid(blank + 1), true};
}

} // namespace ondrel
