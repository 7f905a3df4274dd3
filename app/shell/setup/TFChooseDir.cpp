#include "shell/setup/TFChooseDir.h"
#include "shell/setup/DirectoryPicker.h"

#include "platform/windows/OkCancelRow.h"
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
    const OkCancelRow okCancel = makeOkCancelRow(this, "BOk", "BCAncel");
    BOk = okCancel.ok;
    BCAncel = okCancel.cancel;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Picker);
    layout->addLayout(okCancel.row);
    connect(BOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BCAncel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFChooseDir::prepare(const QString &dir) { Picker->setPath(dir); }

QString TFChooseDir::directory() const { return Picker->path(); }

} // namespace ondrel
