#pragma once
// Windows and the messages they send each other.
//
// Every form registers at creation and receives a small integer handle. send()
// delivers a message synchronously to the target's handler and returns its
// result (0 when the handle is not live). Windows are listed by class in
// creation order. Single-instance windows are found by class through single().
// Windows open windows of other subsystems through factories registered by
// class name, so that no library links upwards.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <map>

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

// Implemented by every window that receives messages.
class MessageReceiver {
public:
    virtual ~MessageReceiver();
    virtual qintptr windowMessage(const WindowMessage &msg) = 0;
};

// Arguments handed to a window factory; meaning per window class.
using WindowArgs = QVariantMap;
using WindowFactory = std::function<QWidget *(const WindowArgs &)>;

class WindowRegistry {
public:
    static WindowRegistry &instance();

    // Registers a live window; returns its handle (never 0). The entry goes away
    // when the window is destroyed. receiver may be null (no messages).
    int add(QWidget *window, const QString &className, MessageReceiver *receiver);
    void remove(int handle);

    // Delivers a message synchronously; 0 when the handle is not live or has no receiver.
    qintptr send(int handle, int message, qintptr wparam = 0, qintptr lparam = 0, const QString &text = {});

    bool isLive(int handle) const;
    QWidget *window(int handle) const;
    QString className(int handle) const;
    int handleOf(const QWidget *window) const;
    // Live windows of a class (all when className is empty), in creation order.
    QList<int> windowsOfClass(const QString &className = {}) const;

    // The single live window of a class (the first created), or null.
    QWidget *single(const QString &className) const;
    // The live window of a class when there is one, else a new W (for single-instance factories).
    template <typename W>
    W *singleOrNew(const QString &className) const
    {
        if (auto *w = qobject_cast<W *>(single(className)))
            return w;
        return new W;
    }

    void registerFactory(const QString &className, WindowFactory factory);
    bool hasFactory(const QString &className) const;
    // Creates a window of the class through its factory; null when none is registered.
    QWidget *create(const QString &className, const WindowArgs &args = {}) const;

    // Forgets every window and factory (tests).
    void clear();

private:
    struct Entry {
        QPointer<QWidget> window;
        QString className;
        MessageReceiver *receiver = nullptr;
    };
    std::map<int, Entry> m_entries;   // handles grow, so map order is creation order
    QHash<QString, WindowFactory> m_factories;
    int m_next = 1;
};

} // namespace ondrel
