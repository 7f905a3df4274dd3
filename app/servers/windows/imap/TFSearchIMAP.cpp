#include "servers/windows/imap/TFSearchIMAP.h"

#include "platform/Strings.h"
#include "platform/windows/OkCancelRow.h"
#include "servers/imap/ImapFolderTexts.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ondrel {

namespace {

QGroupBox *radioGroup(QWidget *parent, const char *name, const QString &title, const QStringList &items,
                      int columns, QButtonGroup **group)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    auto *grid = new QGridLayout(box);
    *group = new QButtonGroup(box);
    const int rows = int((items.size() + columns - 1) / columns);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items.at(i), box);
        b->setObjectName(QLatin1String(name) + QString::number(i));
        (*group)->addButton(b, i);
        grid->addWidget(b, i % rows, i / rows);
    }
    return box;
}

} // namespace

TFSearchIMAP::TFSearchIMAP(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFSearchIMAP"));
    setWindowTitle(Strings::text(ImapFolderStr::SearchCaption));
    RGFields = radioGroup(this, "RGFields", Strings::text(ImapFolderStr::SearchFields),
                          {QStringLiteral("&From"), QStringLiteral("&Subject"), QStringLiteral("&Body"),
                           QStringLiteral("A&ll")},
                          1, &fields);
    RGFlags = radioGroup(this, "RGFlags", Strings::text(ImapFolderStr::SearchFlags),
                         {QStringLiteral("Don't use"), QStringLiteral("Answered"), QStringLiteral("Deleted"),
                          QStringLiteral("Seen"), QStringLiteral("Flagged"), QStringLiteral("Unanswered"),
                          QStringLiteral("Undeleted"), QStringLiteral("Unseen"), QStringLiteral("Unflagged")},
                         2, &flags);
    auto *label = new QLabel(Strings::text(ImapFolderStr::SearchText), this);
    ESearchText = new QLineEdit(this);
    ESearchText->setObjectName(QStringLiteral("ESearchText"));
    label->setBuddy(ESearchText);
    const OkCancelRow buttons = makeOkCancelRow(this, "BOK", "BCancel");
    BOK = buttons.ok;
    BCancel = buttons.cancel;

    auto *groups = new QHBoxLayout;
    groups->addWidget(RGFields);
    groups->addWidget(RGFlags);
    auto *text = new QHBoxLayout;
    text->addWidget(label);
    text->addWidget(ESearchText, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(text);
    main->addLayout(groups);
    main->addLayout(buttons.row);
    connect(BOK, &QPushButton::clicked, this, &TFSearchIMAP::accept);
    connect(BCancel, &QPushButton::clicked, this, &TFSearchIMAP::reject);
    setFieldIndex(0);
    setFlagIndex(0);
}

int TFSearchIMAP::fieldIndex() const { return fields->checkedId(); }
int TFSearchIMAP::flagIndex() const { return flags->checkedId(); }

void TFSearchIMAP::setFieldIndex(int i)
{
    if (QAbstractButton *b = fields->button(i))
        b->setChecked(true);
}

void TFSearchIMAP::setFlagIndex(int i)
{
    if (QAbstractButton *b = flags->button(i))
        b->setChecked(true);
}

void TFSearchIMAP::showEvent(QShowEvent *event)
{
    setFieldIndex(0);
    setFlagIndex(0);
    ESearchText->clear();
    m_criteria = {};
    ESearchText->setFocus();
    QDialog::showEvent(event);
}

void TFSearchIMAP::accept()
{
    m_criteria = ImapSearch::build(fieldIndex(), flagIndex(), ESearchText->text());
    QDialog::accept();
}

void TFSearchIMAP::reject()
{
    ESearchText->clear();
    m_criteria = {};
    QDialog::reject();
}

ImapSearch::Criteria TFSearchIMAP::ask(QWidget *parent)
{
    TFSearchIMAP dlg(parent);
    dlg.exec();
    return dlg.criteria();
}

} // namespace ondrel
