#include "shell/TFHTMLHelp.h"
#include "core/config/Settings.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace ondrel {

TFHTMLHelp::TFHTMLHelp(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TFHTMLHelp"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Strings::text(Str::HelpCaption));
    Viewer = new QTextBrowser(this);
    Viewer->setObjectName(QStringLiteral("Viewer"));
    Viewer->setOpenLinks(false); // links go through the history below
    QFont body(QStringLiteral("Times New Roman"));
    body.setStyleHint(QFont::Serif);
    Viewer->document()->setDefaultFont(body);
    Viewer->document()->setDefaultStyleSheet(
        QStringLiteral("pre, code, tt, kbd { font-family: 'Courier New', monospace; }"));
    BPrevious = new QPushButton(Strings::text(Str::HelpPrevious), this);
    BPrevious->setObjectName(QStringLiteral("BPrevious"));
    BNext = new QPushButton(Strings::text(Str::HelpNext), this);
    BNext->setObjectName(QStringLiteral("BNext"));
    BClose = new QPushButton(Strings::text(Str::Close), this);
    BClose->setObjectName(QStringLiteral("BClose"));
    BPrevious->hide();
    BNext->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BPrevious);
    buttons->addWidget(BNext);
    buttons->addStretch();
    buttons->addWidget(BClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Viewer, 1);
    layout->addLayout(buttons);
    resize(640, 480);

    connect(Viewer, &QTextBrowser::anchorClicked, this, &TFHTMLHelp::linkClicked);
    connect(BPrevious, &QPushButton::clicked, this, &TFHTMLHelp::previousClicked);
    connect(BNext, &QPushButton::clicked, this, &TFHTMLHelp::nextClicked);
    connect(BClose, &QPushButton::clicked, this, &QWidget::close);
}

void TFHTMLHelp::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadIndex();
}

void TFHTMLHelp::loadIndex() { go(QUrl::fromLocalFile(settings().HelpIndexFile)); }

void TFHTMLHelp::go(const QUrl &url)
{
    m_history.visit(url);
    display(url);
    updateButtons();
}

void TFHTMLHelp::linkClicked(const QUrl &link)
{
    const QUrl url = Viewer->source().resolved(link);
    if (!url.isLocalFile() && !link.isRelative())
        return; // only the local help pages are shown; nothing is fetched from the network
    go(url);
}

void TFHTMLHelp::previousClicked()
{
    const QUrl url = m_history.back();
    if (!url.isEmpty())
        display(url);
    updateButtons();
}

void TFHTMLHelp::nextClicked()
{
    const QUrl url = m_history.forward();
    if (!url.isEmpty())
        display(url);
    updateButtons();
}

void TFHTMLHelp::display(const QUrl &url)
{
    QUrl page = url;
    page.setFragment(QString());
    if (!QFileInfo(page.toLocalFile()).isFile()) {
        Viewer->setHtml(QStringLiteral("<p>%1 %2</p>")
                            .arg(Strings::text(Str::HelpPageMissing).toHtmlEscaped(),
                                 page.toLocalFile().toHtmlEscaped()));
        return;
    }
    if (Viewer->source().adjusted(QUrl::RemoveFragment) != page)
        Viewer->setSource(page);
    if (!url.fragment().isEmpty())
        Viewer->scrollToAnchor(url.fragment());
}

void TFHTMLHelp::updateButtons()
{
    BPrevious->setVisible(true);
    BNext->setVisible(true);
    BPrevious->setEnabled(m_history.canGoBack());
    BNext->setEnabled(m_history.canGoForward());
}

} // namespace ondrel
