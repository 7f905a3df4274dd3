#include "platform/windows/DriverNotes.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>

namespace ondrel {

namespace {
int g_serial = 0;

QByteArray centre(QWidget *w, const QRect &r)
{
    const QPoint c = w->mapToGlobal(r.center());
    return QByteArray::number(c.x()) + '\t' + QByteArray::number(c.y());
}

QByteArray oneLine(QString text)
{
    text.remove(u'&');
    text.replace(u'\n', u' ');
    text.replace(u'\t', u' ');
    return text.toUtf8();
}

void noteControls(QWidget *window)
{
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible())
            continue;
        if (auto *bar = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                noteForDriver("tab\t" + oneLine(bar->tabText(i)) + '\t' + centre(bar, bar->tabRect(i)));
            continue;
        }
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
                             qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                             qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w);
        if (control && !w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"))
            noteForDriver("widget\t" + w->objectName().toUtf8() + '\t' + centre(w, w->rect()));
    }
}

class WidgetNoteFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            QPointer<QWidget> window = static_cast<QWidget *>(watched)->window();
            if (window && !m_pending.contains(window)) {
                m_pending << window;
                QTimer::singleShot(150, this, [this, window] {
                    m_pending.removeAll(window);
                    if (window && window->isVisible())
                        noteControls(window);
                });
            }
        }
        return false;
    }

private:
    QList<QPointer<QWidget>> m_pending;
};
} // namespace

bool driverNotesWanted() { return !qEnvironmentVariableIsEmpty("ONDREL_DIALOG_LOG"); }

void noteForDriver(const QByteArray &line)
{
    const QString path = qEnvironmentVariable("ONDREL_DIALOG_LOG");
    if (path.isEmpty())
        return;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    f.write(line + '\n');
}

ButtonNotes::ButtonNotes(QDialog &box) : m_serial(++g_serial)
{
    if (!driverNotesWanted())
        return;
    m_active = true;
    const int serial = m_serial;
    QTimer::singleShot(50, &box, [&box, serial] {
        for (QAbstractButton *b : box.findChildren<QAbstractButton *>())
            if (b->isVisible() && !b->text().isEmpty())
                noteForDriver("button\t" + oneLine(b->text()) + '\t' + centre(b, b->rect()) + '\t' +
                              QByteArray::number(serial));
    });
}

ButtonNotes::~ButtonNotes()
{
    if (m_active)
        noteForDriver("closed\t" + QByteArray::number(m_serial));
}

void installWidgetNotes()
{
    if (driverNotesWanted() && qApp)
        qApp->installEventFilter(new WidgetNoteFilter(qApp));
}

} // namespace ondrel
