#include "shell/setup/TFField.h"

#include "platform/windows/OkCancelRow.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ondrel {

namespace {
TFField::Editor &editorHook()
{
    static TFField::Editor hook;
    return hook;
}
} // namespace

TFField::TFField(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFField"));
    setWindowTitle(Strings::text(197));
    setModal(true);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    EField = new QLineEdit(this);
    EField->setObjectName(QStringLiteral("EField"));
    EField->setMinimumWidth(280);
    const OkCancelRow okCancel = makeOkCancelRow(this, "BOk", "BCAncel");
    BOk = okCancel.ok;
    BCAncel = okCancel.cancel;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(EField);
    layout->addLayout(okCancel.row);
    connect(BOk, &QPushButton::clicked, this, [this] {
        m_flag = 1;
        accept();
    });
    connect(BCAncel, &QPushButton::clicked, this, [this] {
        m_flag = 0;
        reject();
    });
}

void TFField::prepare(const QString &label, const QString &text)
{
    Label1->setText(label);
    EField->setText(text);
    m_flag = 0;
}

void TFField::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    EField->setFocus();
    EField->selectAll();
}

std::optional<QString> TFField::edit(QWidget *parent, const QString &label, const QString &text)
{
    if (editorHook())
        return editorHook()(label, text);
    TFField dlg(parent);
    dlg.prepare(label, text);
    dlg.exec();
    if (dlg.resultFlag() != 1)
        return std::nullopt;
    return dlg.EField->text();
}

void TFField::setEditor(Editor editor) { editorHook() = std::move(editor); }

} // namespace ondrel
