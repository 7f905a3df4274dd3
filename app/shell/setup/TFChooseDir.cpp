#include "shell/setup/TFChooseDir.h"
#include "shell/setup/DirectoryPicker.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ondrel {

TFChooseDir::TFChooseDir(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFChooseDir"));
    setModal(true);
    Picker = new DirectoryPicker(this);
    Picker->setObjectName(QStringLiteral("Picker"));
    BOk = new QPushButton(Strings::text(Str::Ok), this);
    BOk->setObjectName(QStringLiteral("BOk"));
    BOk->setDefault(true);
    BCAncel = new QPushButton(Strings::text(Str::Cancel), this);
    BCAncel->setObjectName(QStringLiteral("BCAncel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Picker);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOk);
    buttons->addWidget(BCAncel);
    layout->addLayout(buttons);
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BCAncel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFChooseDir::prepare(const QString &dir) { Picker->setPath(dir); }

QString TFChooseDir::directory() const { return Picker->path(); }

} // namespace ondrel
