#include "tools/windows/TFRAS.h"
#include "tools/ConnectionManager.h"
#include "tools/DialUpSession.h"

#include "platform/Dialogs.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/windows/WindowRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace ondrel {

TFRAS::TFRAS(ConnectionManager *manager, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TFRAS"));
    setWindowTitle(QString());
    RAS = new DialUpSession(manager ? *manager : connectionManager(), this);
    RAS->setObjectName(QStringLiteral("RAS"));
    LRAS = new QLabel(this);
    LRAS->setObjectName(QStringLiteral("LRAS"));
    QFont bold = LRAS->font();
    bold.setBold(true);
    LRAS->setFont(bold);
    LRAS->setMinimumWidth(320);
    LRAS->setAlignment(Qt::AlignCenter);
    BCAncel = new QPushButton(Strings::text(Str::Cancel), this);
    BCAncel->setObjectName(QStringLiteral("BCAncel"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LRAS);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(BCAncel);
    row->addStretch();
    layout->addLayout(row);

    connect(BCAncel, &QPushButton::clicked, this, &TFRAS::BCAncelClick);
    connect(RAS, &DialUpSession::statusChanged, LRAS, &QLabel::setText);
    connect(RAS, &DialUpSession::closeRequested, this, &QDialog::accept);
    WindowRegistry::instance().add(this, QStringLiteral("TFRAS"), nullptr);
}

void TFRAS::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // After the show, so that a report and the close happen inside the dialog's own loop.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            FormShow();
    });
}

void TFRAS::FormShow()
{
    LRAS->clear();
    setProperty("rasAvailable", true);
    const DialUpSession::Start started = RAS->start(property("GlobalIniPath").toString());
    if (started == DialUpSession::Start::Dialling)
        return;
    // Nothing to dial: the window goes before the message is shown.
    QDialog::reject();
    if (started == DialUpSession::Start::NoManager) {
        setProperty("rasAvailable", false);
        showMessage(Strings::text(Str::NoRasLibrary));
    } else {
        showMessage(Strings::text(Str::NoRasEntry));
    }
}

void TFRAS::BCAncelClick()
{
    RAS->hangUp();
    QDialog::reject();
}

void TFRAS::reject() { BCAncelClick(); }

void TFRAS::hangUp() { RAS->hangUp(); }

} // namespace ondrel
