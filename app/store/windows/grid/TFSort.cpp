#include "store/windows/grid/TFSort.h"
#include "store/grid/SortSettings.h"

#include "platform/windows/OkCancelRow.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/windows/WindowRegistry.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ondrel {

namespace {
std::function<void(TFSort &)> &modalRunner()
{
    static std::function<void(TFSort &)> r;
    return r;
}
} // namespace

TFSort::TFSort(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFSort"));
    setWindowTitle(QStringLiteral("Sorting the index:"));
    setModal(true);

    RGFields = new QGroupBox(QStringLiteral("Fields:"), this);
    RGFields->setObjectName(QStringLiteral("RGFields"));
    auto *fl = new QVBoxLayout(RGFields);
    for (int f = 0; f < 5; ++f) {
        m_fields[f] = new QRadioButton(SortFieldText(f), RGFields);
        m_fields[f]->setObjectName(QStringLiteral("RGFields%1").arg(f));
        fl->addWidget(m_fields[f]);
    }
    RGOrden = new QGroupBox(QStringLiteral("Order:"), this);
    RGOrden->setObjectName(QStringLiteral("RGOrden"));
    auto *ol = new QVBoxLayout(RGOrden);
    m_orders[0] = new QRadioButton(QStringLiteral("Ascending"), RGOrden);
    m_orders[1] = new QRadioButton(QStringLiteral("Descending"), RGOrden);
    for (int o = 0; o < 2; ++o) {
        m_orders[o]->setObjectName(QStringLiteral("RGOrden%1").arg(o));
        ol->addWidget(m_orders[o]);
    }
    ol->addStretch();

    const OkCancelRow okCancel = makeOkCancelRow(this, "BOk", "BCancel");
    BOk = okCancel.ok;
    BCancel = okCancel.cancel;
    connect(BOk, &QPushButton::clicked, this, &TFSort::BOkClick);
    connect(BCancel, &QPushButton::clicked, this, &TFSort::BCancelClick);

    auto *groups = new QHBoxLayout;
    groups->addWidget(RGFields);
    groups->addWidget(RGOrden);
    auto *main = new QVBoxLayout(this);
    main->addLayout(groups);
    main->addLayout(okCancel.row);

    WindowRegistry::instance().add(this, QStringLiteral("TFSort"), nullptr);
}

TFSort::~TFSort() = default;

TFSort *TFSort::instance()
{
    if (auto *d = qobject_cast<TFSort *>(WindowRegistry::instance().single(QStringLiteral("TFSort"))))
        return d;
    return new TFSort;
}

void TFSort::setModalRunner(std::function<void(TFSort &)> runner) { modalRunner() = std::move(runner); }

void TFSort::FormShow()
{
    SortSettings &s = sortSettings();
    if (s.Field < 0 || s.Field > 4)
        s.Field = 0;
    if (s.Order < 0 || s.Order > 1)
        s.Order = 0;
    m_fields[s.Field]->setChecked(true);
    m_orders[s.Order]->setChecked(true);
}

void TFSort::BOkClick()
{
    SortSettings &s = sortSettings();
    s.Cancelled = false;
    for (int f = 0; f < 5; ++f)
        if (m_fields[f]->isChecked())
            s.Field = f;
    s.Order = m_orders[1]->isChecked() ? 1 : 0;
    accept();
}

void TFSort::BCancelClick()
{
    sortSettings().Cancelled = true;
    reject();
}

bool TFSort::runModal()
{
    sortSettings().Cancelled = true; // closing the dialog any other way cancels too
    FormShow();
    adjustSize();
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    if (modalRunner()) {
        show();
        modalRunner()(*this);
        hide();
    } else {
        exec();
    }
    return !sortSettings().Cancelled;
}

} // namespace ondrel
