#include "platform/windows/TFProgress.h"
#include "platform/Strings.h"

#include <QApplication>
#include <QProgressBar>
#include <QVBoxLayout>

namespace ondrel {


TFProgress::TFProgress(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), Indicador(new QProgressBar(this))
{
    setObjectName(QStringLiteral("TFProgress"));
    setWindowTitle(Strings::text(416));
    Indicador->setObjectName(QStringLiteral("Indicador"));
    Indicador->setRange(0, 100);
    Indicador->setValue(0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Indicador);
    resize(300, 60);
}

void TFProgress::begin()
{
    Indicador->setValue(0);
    show();
    repaint();
}

void TFProgress::setPercent(int percent)
{
    // Repaint only: pumping the event loop here would let socket events re-enter
    // the handler that reports the progress.
    Indicador->setValue(qBound(0, percent, 100));
    Indicador->repaint();
}

void TFProgress::end() { hide(); }

int TFProgress::percent() const { return Indicador->value(); }

} // namespace ondrel
