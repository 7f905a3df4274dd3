#include "shell/TFPause.h"
#include "core/config/Settings.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ondrel {

TFPause::TFPause(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFPause"));
    setWindowTitle(Strings::text(Str::ProgramName));
    // Only a minimise box: the pause ends with the password.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    setModal(true);
    Label1 = new QLabel(Strings::text(314), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    EPassword = new QLineEdit(this);
    EPassword->setObjectName(QStringLiteral("EPassword"));
    EPassword->setEchoMode(QLineEdit::Password);
    OKBtn = new QPushButton(Strings::text(Str::Ok), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(EPassword);
    layout->addWidget(OKBtn, 0, Qt::AlignRight);
    connect(OKBtn, &QPushButton::clicked, this, [this] { okClicked(); });
}

bool TFPause::okClicked()
{
    if (EPassword->text() == settings().Password) {
        m_unlocked = true;
        EPassword->clear();
        accept();
        return true;
    }
    EPassword->clear();
    EPassword->setFocus();
    return false;
}

void TFPause::pause()
{
    m_unlocked = false;
    EPassword->clear();
    exec();
}

void TFPause::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_unlocked = false;
    EPassword->clear();
    EPassword->setFocus();
}

void TFPause::reject() {}

void TFPause::closeEvent(QCloseEvent *event)
{
    if (m_unlocked)
        event->accept();
    else
        event->ignore();
}

} // namespace ondrel
