#pragma once
// Opens the links the desktop hands to the program (given at start or passed
// on by a later start): a composing window for "mailto:", a group index for
// "news:". They wait until a user is logged in and no modal dialog is open,
// then open in the order they came.

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace ondrel {

class LinkOpener : public QObject
{
    Q_OBJECT
public:
    explicit LinkOpener(QObject *parent = nullptr);

    void add(const QStringList &links);
    int pending() const { return int(m_links.size()); }

    // Tests may replace what "ready" means (default: logged in, no modal dialog).
    void setReadyCheck(std::function<bool()> ready) { m_ready = std::move(ready); }

    // Opens what can be opened now; called by the timer while links wait.
    void openReady();

signals:
    // A window was opened for a link (its registry class).
    void opened(const QString &windowClass);

private:
    void openOne(const QString &link);

    QStringList m_links;
    QTimer m_timer;
    std::function<bool()> m_ready;
};

} // namespace ondrel
