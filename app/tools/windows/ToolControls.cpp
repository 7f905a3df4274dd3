#include "tools/windows/ToolControls.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace ondrel {

QComboBox *historyCombo(QWidget *parent, const QString &name, bool editable)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QLineEdit *resultEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    return e;
}

QHBoxLayout *okCloseRow(QWidget *parent, QPushButton **ok, QPushButton **close)
{
    *ok = new QPushButton(Strings::text(Str::Ok), parent);
    (*ok)->setObjectName(QStringLiteral("BOk"));
    (*ok)->setDefault(true);
    *close = new QPushButton(Strings::text(Str::Close), parent);
    (*close)->setObjectName(QStringLiteral("BCancel"));
    QObject::connect(*close, &QPushButton::clicked, parent, &QWidget::close);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(*ok);
    row->addWidget(*close);
    return row;
}

void addToComboList(QComboBox *box, const QString &text)
{
    if (!text.isEmpty() && box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        box->addItem(text);
}

} // namespace ondrel
