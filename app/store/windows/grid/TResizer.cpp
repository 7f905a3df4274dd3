#include "store/windows/grid/TResizer.h"

#include <QEvent>

namespace ondrel {

TResizer::TResizer(QWidget *owner) : QObject(owner), m_owner(owner)
{
    record(owner);
    owner->installEventFilter(this);
}

void TResizer::record(QWidget *parent)
{
    // Each control is kept relative to its container, which is itself kept relative to the window.
    const double w = qMax(1, parent->width());
    const double h = qMax(1, parent->height());
    for (QObject *o : parent->children()) {
        auto *child = qobject_cast<QWidget *>(o);
        if (!child || child->isWindow())
            continue;
        m_entries.append({child, QRectF(child->x() / w, child->y() / h, child->width() / w, child->height() / h)});
        record(child);
    }
}

void TResizer::apply()
{
    for (const Entry &e : std::as_const(m_entries)) {
        if (!e.widget)
            continue;
        const QWidget *p = e.widget->parentWidget();
        const double w = p->width();
        const double h = p->height();
        e.widget->setGeometry(int(e.fraction.x() * w), int(e.fraction.y() * h), int(e.fraction.width() * w),
                              int(e.fraction.height() * h));
    }
}

bool TResizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_owner && event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}

} // namespace ondrel
