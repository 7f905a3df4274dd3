#include "compose/windows/TFFindText.h"
#include "compose/windows/ComposeStrings.h"
#include "compose/windows/TFWriting.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ondrel {

namespace {
QString tx(int n) { return Strings::text(n); }
} // namespace

TFFindText::TFFindText(TFWriting *window)
    : QDialog(window), EFind(new QLineEdit(this)), CBMatchCase(new QCheckBox(tx(Str::FindMatchCase), this)),
      CBWholeWord(new QCheckBox(tx(Str::FindWholeWord), this)), BFindNext(new QPushButton(tx(Str::FindNext), this)),
      BClose(new QPushButton(tx(Str::Close), this)), m_window(window)
{
    setObjectName(QStringLiteral("TFFindText"));
    setWindowTitle(tx(Str::FindCaption));
    EFind->setObjectName(QStringLiteral("EFind"));
    CBMatchCase->setObjectName(QStringLiteral("CBMatchCase"));
    CBWholeWord->setObjectName(QStringLiteral("CBWholeWord"));
    BFindNext->setObjectName(QStringLiteral("BFindNext"));
    BFindNext->setDefault(true);
    auto *label = new QLabel(tx(Str::FindWhat), this);
    label->setBuddy(EFind);
    auto *layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(EFind, 0, 1);
    layout->addWidget(BFindNext, 0, 2);
    layout->addWidget(CBMatchCase, 1, 0, 1, 2);
    layout->addWidget(BClose, 1, 2);
    layout->addWidget(CBWholeWord, 2, 0, 1, 2);
    connect(BFindNext, &QPushButton::clicked, this, &TFFindText::findClicked);
    connect(BClose, &QPushButton::clicked, this, &QDialog::close);
}

void TFFindText::findClicked() { m_window->findNext(EFind->text(), CBMatchCase->isChecked(), CBWholeWord->isChecked()); }

} // namespace ondrel
