#include "compose/windows/TFPutAdjunto.h"
#include "compose/windows/ComposeStrings.h"

#include "core/config/Settings.h"
#include "mime/headers/MessageId.h"
#include "mime/structure/MimeNames.h"
#include "platform/Dialogs.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ondrel {

namespace {
QString tx(int n) { return Strings::text(n); }
} // namespace

const QStringList &TFPutAdjunto::types()
{
    static const QStringList list{
        QStringLiteral("Application/Octet-stream"), QStringLiteral("Application/Mac-binhex40"),
        QStringLiteral("Text/Plain"),    QStringLiteral("Text/HTML"),
        QStringLiteral("Audio/Basic"),   QStringLiteral("Audio/X-WAV"),
        QStringLiteral("Image/JPEG"),    QStringLiteral("Image/GIF"),
        QStringLiteral("Image/X-ICO"),   QStringLiteral("Image/X-MS-BMP"),
        QStringLiteral("Image/X-WMF"),   QStringLiteral("Video/MPEG"),
        QStringLiteral("Video/X-MSVIDEO"), QStringLiteral("Application/POSTSCRIPT"),
        QStringLiteral("Text/Enriched")};
    return list;
}

const QStringList &TFPutAdjunto::coders()
{
    static const QStringList list{QStringLiteral("BASE64"), QStringLiteral("X-UUENCODE"), QStringLiteral("BINHEX4"),
                                  QStringLiteral("X-ONDRELCODED-3.0"), QStringLiteral("7BIT")};
    return list;
}

TFPutAdjunto::TFPutAdjunto(QWidget *parent)
    : QDialog(parent), SGAttachment(new QTableWidget(1, 4, this)), CBTipos(new QComboBox(this)),
      CBBinaryCoder(new QComboBox(this)), LCharset(new QLabel(this)), BAddFile(new QPushButton(tx(Str::ButtonAddFile), this)),
      BRemove(new QPushButton(tx(Str::ButtonRemove), this)), BOk(new QPushButton(tx(Str::Ok), this)),
      BCancel(new QPushButton(tx(Str::Cancel), this))
{
    setObjectName(QStringLiteral("TFPutAdjunto"));
    setWindowTitle(tx(Str::AttachCaption));
    setModal(true);
    SGAttachment->setObjectName(QStringLiteral("SGAttachment"));
    SGAttachment->setHorizontalHeaderLabels({tx(Str::ColumnFile), tx(Str::ColumnType), tx(Str::ColumnCoder),
                                             tx(Str::ColumnDescription)});
    SGAttachment->setSelectionBehavior(QAbstractItemView::SelectRows);
    SGAttachment->setSelectionMode(QAbstractItemView::SingleSelection);
    SGAttachment->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGAttachment->horizontalHeader()->setSectionResizeMode(FileColumn, QHeaderView::Stretch);
    SGAttachment->setColumnWidth(TypeColumn, 180);
    SGAttachment->setColumnWidth(CoderColumn, 130);
    SGAttachment->setColumnWidth(DescriptionColumn, 150);
    CBTipos->setObjectName(QStringLiteral("CBTipos"));
    CBTipos->addItems(types());
    CBBinaryCoder->setObjectName(QStringLiteral("CBBinaryCoder"));
    CBBinaryCoder->addItems(coders());
    LCharset->setObjectName(QStringLiteral("LCharset"));
    BAddFile->setObjectName(QStringLiteral("BAddFile"));
    BRemove->setObjectName(QStringLiteral("BRemove"));
    BOk->setObjectName(QStringLiteral("BOk"));
    BCancel->setObjectName(QStringLiteral("BCancel"));
    BOk->setDefault(true);

    auto *lists = new QHBoxLayout;
    auto *typeLabel = new QLabel(tx(Str::ColumnType) + u':', this);
    lists->addWidget(typeLabel);
    lists->addWidget(CBTipos, 1);
    lists->addWidget(new QLabel(tx(Str::ColumnCoder), this));
    lists->addWidget(CBBinaryCoder);
    lists->addWidget(new QLabel(tx(Str::LabelCharsetAttach), this));
    lists->addWidget(LCharset);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BAddFile);
    buttons->addWidget(BRemove);
    buttons->addStretch();
    buttons->addWidget(BOk);
    buttons->addWidget(BCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SGAttachment, 1);
    layout->addLayout(lists);
    layout->addLayout(buttons);
    resize(760, 300);

    connect(BAddFile, &QPushButton::clicked, this, &TFPutAdjunto::addClicked);
    connect(BRemove, &QPushButton::clicked, this, &TFPutAdjunto::removeClicked);
    connect(BOk, &QPushButton::clicked, this, &TFPutAdjunto::okClicked);
    connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(CBTipos, &QComboBox::activated, this, &TFPutAdjunto::typeChosen);
    connect(CBBinaryCoder, &QComboBox::activated, this, &TFPutAdjunto::coderChosen);
    connect(SGAttachment, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == DescriptionColumn)
            editDescription(row);
    });
    setRecord({});
}

void TFPutAdjunto::setCell(int row, int column, const QString &text)
{
    QTableWidgetItem *item = SGAttachment->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        SGAttachment->setItem(row, column, item);
    }
    item->setText(text);
}

QString TFPutAdjunto::cell(int row, int column) const
{
    const QTableWidgetItem *item = SGAttachment->item(row, column);
    return item ? item->text() : QString();
}

int TFPutAdjunto::currentRow() const
{
    const int row = SGAttachment->currentRow();
    return row >= 0 ? row : SGAttachment->rowCount() - 1;
}

void TFPutAdjunto::setRecord(const tmime &record)
{
    m_record = record;
    m_filling = true;
    SGAttachment->clearContents();
    const int count = qMin(int(record.Parts.size()), record.Count);
    SGAttachment->setRowCount(qMax(1, count));
    for (int i = 0; i < count; ++i) {
        const trecmime &p = record.Parts.at(i);
        setCell(i, FileColumn, p.Name);
        setCell(i, TypeColumn, p.MType + u'/' + p.Subtype);
        const bool binhex = p.Subtype.compare(QLatin1String("MAC-BINHEX40"), Qt::CaseInsensitive) == 0;
        setCell(i, CoderColumn, binhex ? QStringLiteral("BINHEX4") : p.Encoding);
        setCell(i, DescriptionColumn, p.Description);
    }
    LCharset->setText(settings().Charset);
    const QString first = count > 0 ? cell(0, CoderColumn) : QString();
    const int coder = coders().indexOf(first);
    CBBinaryCoder->setCurrentIndex(coder >= 0 ? coder : 0);
    SGAttachment->setCurrentCell(0, FileColumn);
    m_filling = false;
}

bool TFPutAdjunto::addFile(const QString &path)
{
    int row = SGAttachment->rowCount() - 1;
    if (!cell(row, FileColumn).isEmpty()) {
        if (SGAttachment->rowCount() >= MaxAttachments)
            return false;
        row = SGAttachment->rowCount();
        SGAttachment->setRowCount(row + 1);
    }
    setCell(row, FileColumn, path);
    setCell(row, TypeColumn, MimeTypeOfExtension(QFileInfo(path).suffix()));
    setCell(row, CoderColumn, QStringLiteral("BASE64"));
    setCell(row, DescriptionColumn, QString());
    SGAttachment->setCurrentCell(row, FileColumn);
    return true;
}

void TFPutAdjunto::addClicked()
{
    const QString path = Dialogs::instance().openFile(tx(Str::AddFileCaption), QString(), tx(Str::FilterAllFiles));
    if (path.isEmpty())
        return;
    if (!addFile(path))
        showMessage(tx(Str::TooManyAttachments));
}

void TFPutAdjunto::removeClicked()
{
    const int row = SGAttachment->currentRow();
    if (row < 0)
        return;
    if (SGAttachment->rowCount() <= 1) {
        for (int c = 0; c < 4; ++c)
            setCell(0, c, QString());
        return;
    }
    SGAttachment->removeRow(row);
}

void TFPutAdjunto::typeChosen(int index)
{
    if (index >= 0)
        setCell(currentRow(), TypeColumn, CBTipos->itemText(index));
}

void TFPutAdjunto::coderChosen(int index)
{
    if (index < 0 || m_filling)
        return;
    const QString coder = CBBinaryCoder->itemText(index);
    const int row = currentRow();
    if (coder == QLatin1String("X-ONDRELCODED-3.0"))
        Dialogs::instance().ask(Dialogs::Kind::Warning, tx(Str::WarningCaption), tx(Str::EncryptWarning),
                                Dialogs::Buttons::Ok);
    else if (coder == QLatin1String("7BIT"))
        showMessage(tx(Str::UncodedWarning));
    setCell(row, CoderColumn, coder);
    if (coder == QLatin1String("BINHEX4"))
        setCell(row, TypeColumn, QStringLiteral("Application/MAC-BINHEX40"));
    else if (coder == QLatin1String("7BIT"))
        setCell(row, TypeColumn, QStringLiteral("Text/Plain"));
    else
        CBTipos->setCurrentIndex(0);
}

void TFPutAdjunto::editDescription(int row)
{
    if (row < 0 || row >= SGAttachment->rowCount() || cell(row, FileColumn).isEmpty())
        return;
    const std::optional<QString> text =
        Dialogs::instance().input(windowTitle(), tx(Str::EnterDescription), cell(row, DescriptionColumn));
    if (text && !text->isEmpty())
        setCell(row, DescriptionColumn, *text);
}

void TFPutAdjunto::okClicked()
{
    tmime out;
    out.MimeVersion = QStringLiteral("1.0");
    const int rows = SGAttachment->rowCount();
    if (!cell(rows - 1, FileColumn).isEmpty()) {
        out.Boundary = MakeBoundary();
        for (int r = 0; r < rows && r < MaxAttachments; ++r) {
            trecmime p;
            const QString type = cell(r, TypeColumn);
            const qsizetype slash = type.indexOf(u'/');
            p.MType = (slash < 0 ? type : type.left(slash)).toUpper();
            p.Subtype = (slash < 0 ? QString() : type.mid(slash + 1)).toUpper();
            p.Encoding = cell(r, CoderColumn);
            p.Name = cell(r, FileColumn);
            p.Description = cell(r, DescriptionColumn);
            p.Charset = QStringLiteral("US-Ascii");
            p.ContentId = QString::fromLatin1(MakeMessageId());
            out.Parts << p;
        }
        out.Count = int(out.Parts.size());
    }
    m_record = out;
    accept();
}

} // namespace ondrel
