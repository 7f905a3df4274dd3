#include "tools/windows/ToolControls.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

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
    startOnReturn(parent, *ok);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(*ok);
    row->addWidget(*close);
    return row;
}

void startOnReturn(QWidget *window, QPushButton *start)
{
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *s = new QShortcut(QKeySequence(key), window);
        s->setContext(Qt::WindowShortcut);
        QObject::connect(s, &QShortcut::activated, start, [start] {
            if (start->isEnabled() && start->isVisible())
                start->click();
        });
    }
}

void addToComboList(QComboBox *box, const QString &text)
{
    if (!text.isEmpty() && box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
        box->addItem(text);
}

} // namespace ondrel
