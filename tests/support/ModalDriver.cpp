#include "ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace ondrel::test {

namespace {
constexpr int kTickMs = 5;
}

ModalDriver::ModalDriver(Action action, int limitMs)
    : m_action(std::move(action)), m_timer(new QTimer(this)), m_limitMs(limitMs)
{
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    m_timer->start();
}

ModalDriver::~ModalDriver() = default;

QWidget *ModalDriver::visibleDialog()
{
    if (QWidget *w = QApplication::activeModalWidget(); w && w->isVisible())
        return w;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isModal())
            return w;
    return nullptr;
}

bool ModalDriver::clickButton(QWidget *dialog, const QString &text)
{
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>()) {
        if (b->isVisible() && b->isEnabled() && QString(b->text()).remove(u'&') == text) {
            b->click();
            return true;
        }
    }
    return false;
}

void ModalDriver::poll()
{
    m_waitedMs += kTickMs;
    QWidget *dialog = visibleDialog();
    if (dialog && !m_acted) {
        m_acted = true;
        m_title = dialog->windowTitle();
        m_timer->stop();
        const QPointer<QWidget> guard(dialog);
        m_action(dialog);
        // An action that left the dialog open (a failed check): close it, the test then fails on its result.
        if (guard && guard->isVisible())
            QTimer::singleShot(m_limitMs, guard.data(), [guard] {
                if (guard && guard->isVisible()) {
                    if (auto *d = qobject_cast<QDialog *>(guard.data()))
                        d->reject();
                    else
                        guard->close();
                }
            });
        return;
    }
    if (m_waitedMs >= m_limitMs) {
        m_timedOut = true;
        m_timer->stop();
        if (auto *d = qobject_cast<QDialog *>(dialog))
            d->reject();
        else if (dialog)
            dialog->close();
    }
}

} // namespace ondrel::test
