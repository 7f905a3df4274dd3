#include "tools/windows/TFWInsockInfo.h"
#include "tools/windows/ToolControls.h"
#include "tools/DialUpStrings.h"
#include "tools/SystemInfo.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/windows/WindowRegistry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ondrel {

TFWInsockInfo::TFWInsockInfo(QWidget *parent) : QDialog(parent) { build(readSocketInfo()); }

TFWInsockInfo::TFWInsockInfo(const SocketInfo &info, QWidget *parent) : QDialog(parent) { build(info); }

void TFWInsockInfo::build(const SocketInfo &info)
{
    setObjectName(QStringLiteral("TFWInsockInfo"));
    setWindowTitle(Strings::text(440));
    const auto field = [this](const char *name, const QString &text) {
        QLineEdit *e = resultEdit(this, QString::fromLatin1(name));
        e->setText(text);
        e->setCursorPosition(0);
        e->setMinimumWidth(260);
        return e;
    };
    ELocalAddress = field("ELocalAddress", info.localAddress);
    EDescription = field("EDescription", info.description);
    EExpected = field("EExpected", info.expected);
    EHigh = field("EHigh", info.high);
    EInfo = field("EInfo", info.status);
    EMAx = field("EMAx", info.maxSockets);
    EUDP = field("EUDP", info.largestUdp);

    auto *form = new QFormLayout(this);
    const auto label = [](int n) { return Strings::text(n); };
    form->addRow(label(441), ELocalAddress);
    form->addRow(label(445), EDescription);
    auto *version = new QLabel(label(442), this);
    version->setObjectName(QStringLiteral("LVersion"));
    form->addRow(version);
    form->addRow(label(443), EExpected);
    form->addRow(label(444), EHigh);
    form->addRow(label(446), EInfo);
    form->addRow(label(447), EMAx);
    form->addRow(label(448), EUDP);
    BOk = new QPushButton(Strings::text(Str::Ok), this);
    BOk->setObjectName(QStringLiteral("BOk"));
    BOk->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(BOk);
    form->addRow(row);
    BOk->setFocus();
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
    WindowRegistry::instance().add(this, QStringLiteral("TFWInsockInfo"), nullptr);
}

} // namespace ondrel
