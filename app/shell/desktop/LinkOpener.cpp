#include "shell/desktop/LinkOpener.h"

#include "core/config/Settings.h"
#include "core/desktop/ExternalUrl.h"
#include "platform/Dialogs.h"
#include "platform/Strings.h"
#include "platform/windows/WindowRegistry.h"

#include <QApplication>
#include <QWidget>

namespace ondrel {

namespace {
constexpr int LinkRefused = 1700;   // "The link was refused: "
constexpr int LinkNoWindow = 1701;  // "This link cannot be opened here: "
constexpr int LinkOtherServer = 1702; // "This link names a news server other than yours: "
constexpr int kMaxWaiting = 64;     // links beyond this are dropped with a report

bool readyByDefault() { return settings().LoggedIn && !QApplication::activeModalWidget(); }
} // namespace

LinkOpener::LinkOpener(QObject *parent) : QObject(parent), m_ready(&readyByDefault)
{
    m_timer.setInterval(250);
    connect(&m_timer, &QTimer::timeout, this, &LinkOpener::openReady);
}

void LinkOpener::add(const QStringList &links)
{
    for (const QString &l : links) {
        if (m_links.size() >= kMaxWaiting) {
            qWarning("ondrel: too many links waiting; dropped %s", qPrintable(l.left(200)));
            continue;
        }
        m_links << l;
    }
    if (!m_links.isEmpty()) {
        m_timer.start();
        QTimer::singleShot(0, this, &LinkOpener::openReady);
    }
}

void LinkOpener::openReady()
{
    while (!m_links.isEmpty() && m_ready()) {
        const QString link = m_links.takeFirst();
        openOne(link);
    }
    if (m_links.isEmpty())
        m_timer.stop();
}

void LinkOpener::openOne(const QString &link)
{
    const ExternalUrlParse parse = parseExternalUrl(link);
    if (!parse.url) {
        showMessage(Strings::text(LinkRefused) + link.left(200) + QStringLiteral(" (") + parse.error + u')');
        return;
    }
    // The group index reads the configured news server: a link to a group on
    // another server is not opened there under the same name.
    const ExternalUrl &url = *parse.url;
    if (url.kind == ExternalUrl::Kind::News && !url.host.isEmpty() &&
        (url.host.compare(settings().NewsHost, Qt::CaseInsensitive) != 0 ||
         (url.port != 0 && url.port != settings().NewsPort))) {
        showMessage(Strings::text(LinkOtherServer) + link.left(200));
        return;
    }
    WindowRegistry &registry = WindowRegistry::instance();
    const QString cls = windowForUrl(*parse.url);
    if (!registry.hasFactory(cls)) {
        showMessage(Strings::text(LinkNoWindow) + link.left(200));
        return;
    }
    QWidget *w = registry.create(cls, windowArgsForUrl(*parse.url));
    if (!w) {
        showMessage(Strings::text(LinkNoWindow) + link.left(200));
        return;
    }
    if (registry.handleOf(w) == 0)
        registry.add(w, cls, nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->raise();
    w->activateWindow();
    emit opened(cls);
}

} // namespace ondrel
