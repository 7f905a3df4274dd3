#include "platform/windows/WindowRegistry.h"

#include <QObject>

namespace ondrel {

MessageReceiver::~MessageReceiver() = default;

WindowRegistry &WindowRegistry::instance()
{
    static WindowRegistry r;
    return r;
}

int WindowRegistry::add(QWidget *window, const QString &className, MessageReceiver *receiver)
{
    const int h = m_next++;
    m_entries[h] = Entry{window, className, receiver};
    if (window)
        QObject::connect(window, &QObject::destroyed, window, [this, h] { m_entries.erase(h); });
    return h;
}

void WindowRegistry::remove(int handle) { m_entries.erase(handle); }

qintptr WindowRegistry::send(int handle, int message, qintptr wparam, qintptr lparam, const QString &text)
{
    auto it = m_entries.find(handle);
    if (it == m_entries.end() || !it->second.receiver || !it->second.window)
        return 0;
    return it->second.receiver->windowMessage(WindowMessage{message, wparam, lparam, text});
}

bool WindowRegistry::isLive(int handle) const
{
    auto it = m_entries.find(handle);
    return it != m_entries.end() && it->second.window;
}

QWidget *WindowRegistry::window(int handle) const
{
    auto it = m_entries.find(handle);
    return it == m_entries.end() ? nullptr : it->second.window.data();
}

QString WindowRegistry::className(int handle) const
{
    auto it = m_entries.find(handle);
    return it == m_entries.end() ? QString() : it->second.className;
}

int WindowRegistry::handleOf(const QWidget *window) const
{
    for (const auto &[h, e] : m_entries)
        if (e.window == window)
            return h;
    return 0;
}

QList<int> WindowRegistry::windowsOfClass(const QString &className) const
{
    QList<int> out;
    for (const auto &[h, e] : m_entries)
        if (e.window && (className.isEmpty() || e.className == className))
            out << h;
    return out;
}

QWidget *WindowRegistry::single(const QString &className) const
{
    for (const auto &[h, e] : m_entries)
        if (e.window && e.className == className)
            return e.window.data();
    return nullptr;
}

void WindowRegistry::registerFactory(const QString &className, WindowFactory factory)
{
    m_factories.insert(className, std::move(factory));
}

bool WindowRegistry::hasFactory(const QString &className) const { return m_factories.contains(className); }

QWidget *WindowRegistry::create(const QString &className, const WindowArgs &args) const
{
    auto it = m_factories.find(className);
    return it == m_factories.end() ? nullptr : it.value()(args);
}

void WindowRegistry::clear()
{
    m_entries.clear();
    m_factories.clear();
}

} // namespace ondrel
