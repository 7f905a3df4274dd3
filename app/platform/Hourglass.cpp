#include "platform/Hourglass.h"

#include <QCursor>
#include <QGuiApplication>

namespace ondrel {

namespace {
int g_depth = 0;
bool haveGui() { return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr; }
}

Hourglass::Hourglass() : m_active(true)
{
    ++g_depth;
    if (haveGui())
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

Hourglass::~Hourglass() { release(); }

void Hourglass::release()
{
    if (!m_active)
        return;
    m_active = false;
    --g_depth;
    if (haveGui())
        QGuiApplication::restoreOverrideCursor();
}

int Hourglass::depth() { return g_depth; }

} // namespace ondrel
