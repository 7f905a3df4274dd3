#include "ui/windows/reading/TFInfo.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ondrel {

TFInfo::TFInfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFInfo"));
    MemoInfo = new QPlainTextEdit(this);
    MemoInfo->setObjectName(QStringLiteral("MemoInfo"));
    MemoInfo->setReadOnly(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Strings::text(Str::Ok));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(MemoInfo);
    layout->addWidget(buttons);
    resize(420, 220);
}

void TFInfo::fill(const QString &caption, const QStringList &lines)
{
    setWindowTitle(caption);
    MemoInfo->setPlainText(lines.join(u'\n'));
}

} // namespace ondrel
