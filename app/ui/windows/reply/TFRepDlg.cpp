#include "ui/windows/reply/TFRepDlg.h"

#include "ui/reply/ReplyStrings.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ondrel {

namespace {

QListWidget *addressList(QWidget *parent, const char *name)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    QFont font(QStringLiteral("Courier New"), 8);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    l->setFont(font);
    // Read-only: the addresses are shown, never edited or chosen here.
    l->setEnabled(false);
    // Disabled, yet as readable as an enabled list.
    QPalette p = l->palette();
    p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::Text));
    l->setPalette(p);
    l->setMinimumWidth(220);
    l->setFixedHeight(QFontMetrics(font).lineSpacing() * 5 + 2 * l->frameWidth() + 4);
    return l;
}

// The list's background in every state (the lists are disabled).
void paint(QListWidget *l, bool white)
{
    QPalette p = l->palette();
    const QColor c = white ? QColor(Qt::white) : l->style()->standardPalette().color(QPalette::Button);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::Base, c);
    l->setPalette(p);
}

} // namespace

TFRepDlg::TFRepDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFRepDlg"));
    setWindowTitle(Strings::text(Str::ReplyWhereTo));
    LBReplyTo = addressList(this, "LBReplyTo");
    LBTo = addressList(this, "LBTo");
    LBCC = addressList(this, "LBCC");
    LBFrom = addressList(this, "LBFrom");
    RGFromReplyTo = new QGroupBox(this);
    RGFromReplyTo->setObjectName(QStringLiteral("RGFromReplyTo"));
    RBReplyTo = new QRadioButton(Strings::text(Str::ReplyChoiceReplyTo), RGFromReplyTo);
    RBReplyTo->setObjectName(QStringLiteral("RBReplyTo"));
    RBFrom = new QRadioButton(Strings::text(Str::ReplyChoiceFrom), RGFromReplyTo);
    RBFrom->setObjectName(QStringLiteral("RBFrom"));
    RBReplyTo->setChecked(true);
    auto *radios = new QVBoxLayout(RGFromReplyTo);
    radios->addWidget(RBReplyTo);
    radios->addWidget(RBFrom);
    CBAll = new QCheckBox(Strings::text(Str::ReplyAllRecipients), this);
    CBAll->setObjectName(QStringLiteral("CBAll"));
    BOk = new QPushButton(Strings::text(Str::Ok), this);
    BOk->setObjectName(QStringLiteral("BOk"));
    BOk->setDefault(true);
    BCancelar = new QPushButton(Strings::text(Str::Cancel), this);
    BCancelar->setObjectName(QStringLiteral("BCancelar"));

    auto *grid = new QGridLayout;
    const struct {
        int text;
        QListWidget *list;
    } cells[] = {{Str::ReplyLabelReplyTo, LBReplyTo}, {Str::ReplyLabelFrom, LBFrom},
                 {Str::ReplyLabelTo, LBTo}, {Str::ReplyLabelCc, LBCC}};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(Strings::text(cells[i].text), this);
        label->setBuddy(cells[i].list);
        grid->addWidget(label, (i / 2) * 2, i % 2);
        grid->addWidget(cells[i].list, (i / 2) * 2 + 1, i % 2);
    }
    auto *choices = new QHBoxLayout;
    choices->addWidget(RGFromReplyTo);
    choices->addWidget(CBAll);
    choices->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BOk);
    buttons->addWidget(BCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(choices);
    layout->addLayout(buttons);

    connect(RBReplyTo, &QRadioButton::toggled, this, &TFRepDlg::paintLists);
    connect(CBAll, &QCheckBox::toggled, this, &TFRepDlg::paintLists);
    connect(BOk, &QPushButton::clicked, this, [this] {
        m_result = 1;
        accept();
    });
    connect(BCancelar, &QPushButton::clicked, this, [this] {
        m_result = 0;
        reject();
    });
    paintLists();
}

void TFRepDlg::fill(const RecipientQuestion &q)
{
    const std::pair<QListWidget *, const QStringList *> lists[] = {
        {LBReplyTo, &q.replyTo}, {LBTo, &q.to}, {LBCC, &q.cc}, {LBFrom, &q.from}};
    for (const auto &[list, entries] : lists) {
        list->clear();
        list->addItems(*entries);
    }
    CBAll->setChecked(false);
    CBAll->setEnabled(q.allEnabled);
    (q.fromReplyTo ? RBReplyTo : RBFrom)->setChecked(true);
    RGFromReplyTo->setEnabled(q.choiceEnabled);
    paintLists();
}

RecipientChoice TFRepDlg::choice() const { return {RBReplyTo->isChecked(), CBAll->isChecked()}; }

std::optional<RecipientChoice> TFRepDlg::ask()
{
    if (parentWidget()) {
        adjustSize();
        move(parentWidget()->geometry().center() - rect().center());
    }
    exec();
    if (m_result != 1)
        return std::nullopt;
    return choice();
}

void TFRepDlg::showEvent(QShowEvent *event)
{
    m_result = 0;
    QDialog::showEvent(event);
}

void TFRepDlg::paintLists()
{
    const bool replyTo = RBReplyTo->isChecked();
    paint(LBReplyTo, replyTo);
    paint(LBFrom, !replyTo);
    paint(LBTo, CBAll->isChecked());
    paint(LBCC, CBAll->isChecked());
}

} // namespace ondrel
