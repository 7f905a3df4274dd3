#pragma once
// Windows and the messages they send each other.
//
// Every form registers at creation and receives a small integer handle. send()
// delivers a message synchronously to the target's handler and returns its
// result (0 when the handle is not live). Windows are listed by class in
// creation order. Single-instance windows are found by class through single().
// Windows open windows of other subsystems through factories registered by
// class name, so that no library links upwards.

#include "platform/WindowMessages.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <map>

namespace ondrel {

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
