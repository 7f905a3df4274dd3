#include "tools/windows/TFNSLookup.h"
#include "tools/NameLookup.h"
#include "tools/windows/ToolControls.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/windows/WindowRegistry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace ondrel {

TFNSLookup::TFNSLookup(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFNSLookup"));
    setWindowTitle(Strings::text(167));
    CSNSLookup = new NameLookup(this);
    CSNSLookup->setObjectName(QStringLiteral("CSNSLookup"));
    EIP = new QLineEdit(this);
    EIP->setObjectName(QStringLiteral("EIP"));
    EResult = resultEdit(this, QStringLiteral("EResult"));

    auto *form = new QFormLayout(this);
    form->addRow(Strings::text(105), EIP);
    form->addRow(Strings::text(106), EResult);
    form->addRow(okCloseRow(this, &BOk, &BCancel));

    connect(BOk, &QPushButton::clicked, this, &TFNSLookup::BOkClick);
    connect(CSNSLookup, &NameLookup::finished, this, [this] {
        EResult->setText(CSNSLookup->result());
        BOk->setEnabled(true);
    });
    connect(CSNSLookup, &NameLookup::failed, this, [this] { BOk->setEnabled(true); });
    WindowRegistry::instance().add(this, QStringLiteral("TFNSLookup"), nullptr);
}

void TFNSLookup::BOkClick()
{
    const QString text = EIP->text().trimmed();
    if (text.isEmpty() || CSNSLookup->isRunning())
        return;
    EResult->clear();
    BOk->setEnabled(false);
    CSNSLookup->start(text);
}

} // namespace ondrel
