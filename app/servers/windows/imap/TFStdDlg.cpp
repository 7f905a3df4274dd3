#include "servers/windows/imap/TFStdDlg.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ondrel {

TFStdDlg::TFStdDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFStdDlg"));
    setWindowTitle(Strings::text(Str::ProgramName));
    LabelMsg = new QLabel(this);
    LabelMsg->setObjectName(QStringLiteral("LabelMsg"));
    LabelMsg->setWordWrap(true);
    Boton1 = new QPushButton(this);
    Boton1->setObjectName(QStringLiteral("Boton1"));
    Boton2 = new QPushButton(this);
    Boton2->setObjectName(QStringLiteral("Boton2"));
    Boton2->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Boton1);
    buttons->addWidget(Boton2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelMsg);
    layout->addLayout(buttons);
    connect(Boton1, &QPushButton::clicked, this, [this] {
        m_tag = 1;
        accept();
    });
    connect(Boton2, &QPushButton::clicked, this, [this] {
        m_tag = 2;
        accept();
    });
}

void TFStdDlg::showEvent(QShowEvent *event)
{
    m_showing = true;
    QDialog::showEvent(event);
}

void TFStdDlg::done(int r)
{
    m_showing = false;
    QDialog::done(r);
}

} // namespace ondrel
