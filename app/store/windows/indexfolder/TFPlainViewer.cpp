#include "store/windows/indexfolder/TFPlainViewer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace ondrel {

namespace {
// Viewing a huge message whole is pointless; the file itself is never cut.
constexpr qint64 MaxShown = qint64(16) << 20;
} // namespace

TFPlainViewer::TFPlainViewer(const WindowArgs &args, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFPlainViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_index = args.value(QStringLiteral("indexHandle")).toInt();
    m_number = args.value(QStringLiteral("number")).toLongLong();
    m_count = args.value(QStringLiteral("count")).toLongLong();
    m_file = args.value(QStringLiteral("file")).toString();
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("MText"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    resize(640, 480);
    m_handle = WindowRegistry::instance().add(this, QStringLiteral("TFReading"), this);
    load();
}

TFPlainViewer::~TFPlainViewer()
{
    if (!m_closed) {
        m_closed = true;
        WindowRegistry::instance().send(m_index, WM::IndexReaderClosed, m_handle, 0);
        if (!m_file.isEmpty())
            QFile::remove(m_file);
    }
}

QString TFPlainViewer::text() const { return m_text->toPlainText(); }

void TFPlainViewer::load()
{
    QFile f(m_file);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.read(MaxShown);
    // Message bytes are shown as Latin-1 unless they are valid UTF-8.
    QString text = QString::fromUtf8(bytes);
    if (text.contains(QChar::ReplacementCharacter))
        text = QString::fromLatin1(bytes);
    m_text->setPlainText(text);
    setWindowTitle(QStringLiteral("Reading message:") + u' ' + QString::number(m_number));
}

void TFPlainViewer::NextMessage()
{
    if (m_number >= m_count) {
        QApplication::beep();
        return;
    }
    ++m_number;
    WindowRegistry::instance().send(m_index, WM::IndexGoto, m_handle, qintptr(m_number));
}

void TFPlainViewer::PreviousMessage()
{
    if (m_number <= 1) {
        QApplication::beep();
        return;
    }
    --m_number;
    WindowRegistry::instance().send(m_index, WM::IndexGoto, m_handle, qintptr(m_number));
}

qintptr TFPlainViewer::windowMessage(const WindowMessage &msg)
{
    if (msg.message != WM::ReaderLoad)
        return 0;
    if (msg.wparam == 0) {
        // The index has no such message: the number goes back.
        --m_number;
        QApplication::beep();
        return 1;
    }
    if (!m_file.isEmpty() && m_file != msg.text)
        QFile::remove(m_file);
    m_number = msg.wparam;
    m_file = msg.text;
    load();
    return 1;
}

bool TFPlainViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        const bool ctrl = ke->modifiers() & Qt::ControlModifier;
        if (ke->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (ke->key() == Qt::Key_N && (ctrl || ke->text().compare(QLatin1String("n"), Qt::CaseInsensitive) == 0)) {
            NextMessage();
            return true;
        }
        if (ke->key() == Qt::Key_P && (ctrl || ke->text().compare(QLatin1String("p"), Qt::CaseInsensitive) == 0)) {
            PreviousMessage();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFPlainViewer::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        m_closed = true;
        WindowRegistry::instance().send(m_index, WM::IndexReaderClosed, m_handle, 0);
        if (!m_file.isEmpty())
            QFile::remove(m_file);
    }
    event->accept();
}

} // namespace ondrel
