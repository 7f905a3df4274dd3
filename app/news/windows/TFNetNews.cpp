#include "news/windows/TFNetNews.h"

#include "news/GroupTree.h"
#include "news/NewsServerSettings.h"
#include "news/NewsSubscriptions.h"
#include "news/NewsTexts.h"
#include "news/NntpGroupList.h"

#include "core/config/Settings.h"
#include "core/conversation/ShowFailure.h"
#include "store/mailbox/TempFiles.h"

#include "platform/Dialogs.h"
#include "platform/Hourglass.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/TcpClientSocket.h"
#include "platform/WindowMessages.h"

#include <QTimer>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ondrel {

int TFNetNews::maxSubscribed = 32767;

TFNetNews::TFNetNews(ClientSocket *socket, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TFNetNews"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Strings::text(56).remove(u'&'));
    m_handle = WindowRegistry::instance().add(this, QStringLiteral("TFNetNews"), this);
    const QString userDir = settings().UserDir;
    GroupListFile = QDir(userDir).filePath(WindowTempName(quint64(m_handle)));
    m_newsSub = QDir(userDir).filePath(QStringLiteral("news.sub"));

    auto *central = new QWidget(this);
    const auto button = [central](int text, const char *name) {
        auto *b = new QPushButton(Strings::text(text), central);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    const auto label = [central](int text, QWidget *buddy) {
        auto *l = new QLabel(Strings::text(text), central);
        l->setBuddy(buddy);
        return l;
    };
    OLGroups = new QTreeWidget(central);
    OLGroups->setObjectName(QStringLiteral("OLGroups"));
    OLGroups->setHeaderHidden(true);
    OLGroups->setExpandsOnDoubleClick(false);
    OLGroups->setRootIsDecorated(true);
    LBGruposSuscritos = new QListWidget(central);
    LBGruposSuscritos->setObjectName(QStringLiteral("LBGruposSuscritos"));
    LBGruposSuscritos->setSortingEnabled(true);
    HStatus = new QLabel(central);
    HStatus->setObjectName(QStringLiteral("HStatus"));
    HStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    BConnect = button(NewsStr::RetrieveGroups, "BConnect");
    BAdd = button(NewsStr::Add, "BAdd");
    BAddAll = button(NewsStr::AddAll, "BAddAll");
    BRemove = button(NewsStr::Remove, "BRemove");
    BClear = button(NewsStr::Clear, "BClear");
    BReload = button(NewsStr::Reload, "BReload");
    BSave = button(NewsStr::Save, "BSave");
    BPost = button(NewsStr::Post, "BPost");
    BClose = button(Str::Close, "BClose");

    auto *middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton *b : {BAdd, BAddAll, BRemove, BClear, BReload, BSave})
        middle->addWidget(b);
    middle->addStretch();
    auto *grid = new QGridLayout;
    grid->addWidget(label(NewsStr::ServerGroups, OLGroups), 0, 0);
    grid->addWidget(label(NewsStr::Subscribed, LBGruposSuscritos), 0, 2);
    grid->addWidget(OLGroups, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(LBGruposSuscritos, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(2, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(BConnect);
    bottom->addWidget(BPost);
    bottom->addStretch();
    bottom->addWidget(BClose);
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(HStatus);
    layout->addLayout(grid, 1);
    layout->addLayout(bottom);
    setCentralWidget(central);
    resize(640, 440);

    CSNetNews = new NntpGroupList(socket ? socket : new TcpClientSocket, this);
    CSNetNews->setBusyCursor(true);
    connect(CSNetNews, &NntpConversation::status, this, &TFNetNews::setStatus);
    connect(CSNetNews, &Conversation::finished, this, &TFNetNews::listDone);
    connect(CSNetNews, &Conversation::failed, this, &TFNetNews::listFailed);

    connect(BConnect, &QPushButton::clicked, this, &TFNetNews::BConnectClick);
    connect(BAdd, &QPushButton::clicked, this, &TFNetNews::BAddClick);
    connect(BAddAll, &QPushButton::clicked, this, &TFNetNews::BAddAllClick);
    connect(BRemove, &QPushButton::clicked, this, &TFNetNews::BRemoveClick);
    connect(BClear, &QPushButton::clicked, this, &TFNetNews::BClearClick);
    connect(BReload, &QPushButton::clicked, this, &TFNetNews::BReloadClick);
    connect(BSave, &QPushButton::clicked, this, &TFNetNews::BSaveClick);
    connect(BPost, &QPushButton::clicked, this, &TFNetNews::BPostClick);
    connect(BClose, &QPushButton::clicked, this, &QWidget::close);
    connect(OLGroups, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *i) { OLGroupsDblClick(i); });
    connect(OLGroups, &QTreeWidget::itemPressed, this, [this] { ListClickedLast = false; });
    connect(OLGroups, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *i) {
        if (i && !OLGroups->underMouse())
            OLGroupsDblClick(i); // Enter
    });
    connect(LBGruposSuscritos, &QListWidget::itemPressed, this, [this] { ListClickedLast = true; });
    connect(LBGruposSuscritos, &QListWidget::itemDoubleClicked, this, [this] { LBGruposSuscritosDblClick(); });
    connect(LBGruposSuscritos, &QListWidget::itemActivated, this, [this] {
        if (!LBGruposSuscritos->underMouse())
            LBGruposSuscritosDblClick(); // Enter
    });

    BReloadClick();
    BPost->setEnabled(settings().LoggedIn);
}

TFNetNews::~TFNetNews() = default;

int TFNetNews::NewsState() const { return CSNetNews->state(); }

void TFNetNews::setStatus(const QString &text) { HStatus->setText(SecureStatus(text, CSNetNews->isEncrypted())); }

QStringList TFNetNews::subscribed() const
{
    QStringList out;
    for (int i = 0; i < LBGruposSuscritos->count(); ++i)
        out << LBGruposSuscritos->item(i)->text();
    return out;
}

void TFNetNews::BConnectClick()
{
    if (CSNetNews->isRunning())
        return;
    OLGroups->clear();
    m_entries.clear();
    CSNetNews->setServer(NewsServerSettings());
    CSNetNews->setComponentTimeOut(0);
    if (!CSNetNews->start(GroupListFile))
        showMessage(Strings::text(Str::ErrorWriting));
}

void TFNetNews::listDone()
{
    const int n = addLevel(nullptr, TopLevelPrefix);
    setStatus(QString::number(n) + u' ' + Strings::text(NewsStr::Groups));
}

void TFNetNews::listFailed(const Failure &failure)
{
    setStatus(QString());
    if (showFailure(failure)) // the server's certificate is trusted now: again
        QTimer::singleShot(0, this, &TFNetNews::BConnectClick);
}

int TFNetNews::addLevel(QTreeWidgetItem *parent, const QString &prefix)
{
    const Hourglass busy;
    const QStringList level = GroupTreeLevel(GroupListFile, prefix);
    QList<QTreeWidgetItem *> items;
    items.reserve(level.size());
    for (const QString &e : level) {
        auto *item = new QTreeWidgetItem(QStringList{e});
        if (IsGroupNode(e))
            item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        items << item;
    }
    if (parent)
        parent->addChildren(items);
    else
        OLGroups->addTopLevelItems(items);
    m_entries += level;
    return int(level.size());
}

void TFNetNews::OLGroupsDblClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString name = item->text(0);
    if (!IsGroupNode(name)) {
        if (!CSNetNews->isRunning())
            openIndex(name);
        return;
    }
    if (item->childCount() == 0 && !item->isExpanded()) {
        const int n = addLevel(item, name);
        if (n == 0)
            item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
        setStatus(QString::number(n) + u' ' + Strings::text(NewsStr::Groups));
    }
    item->setExpanded(!item->isExpanded());
}

void TFNetNews::LBGruposSuscritosDblClick()
{
    if (QListWidgetItem *i = LBGruposSuscritos->currentItem(); i && !CSNetNews->isRunning())
        openIndex(i->text());
}

void TFNetNews::openIndex(const QString &group)
{
    QWidget *w = WindowRegistry::instance().create(QStringLiteral("TFIndexNN"), {{QStringLiteral("group"), group}});
    if (!w)
        return;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

void TFNetNews::BAddClick()
{
    QTreeWidgetItem *item = OLGroups->currentItem();
    if (!item || IsGroupNode(item->text(0)))
        return;
    const QString g = item->text(0);
    if (LBGruposSuscritos->findItems(g, Qt::MatchExactly).isEmpty())
        LBGruposSuscritos->addItem(g);
}

void TFNetNews::BAddAllClick()
{
    std::optional<Hourglass> busy(std::in_place);
    LBGruposSuscritos->clear();
    QStringList all = AllListedGroups(GroupListFile);
    all.removeDuplicates();
    const bool tooMany = all.size() > maxSubscribed;
    if (tooMany)
        all = all.mid(0, maxSubscribed);
    LBGruposSuscritos->setSortingEnabled(false);
    LBGruposSuscritos->addItems(all);
    LBGruposSuscritos->setSortingEnabled(true);
    LBGruposSuscritos->sortItems();
    if (tooMany) {
        busy.reset();
        showMessage(Strings::text(NewsStr::CannotAddMore));
    }
}

void TFNetNews::BRemoveClick() { delete LBGruposSuscritos->currentItem(); }

void TFNetNews::BClearClick() { LBGruposSuscritos->clear(); }

void TFNetNews::BReloadClick()
{
    LBGruposSuscritos->clear();
    LBGruposSuscritos->addItems(ReadNewsSub(m_newsSub));
}

void TFNetNews::BSaveClick()
{
    if (!WriteNewsSub(m_newsSub, subscribed()))
        showMessage(Strings::text(Str::ErrorWriting));
}

void TFNetNews::BPostClick()
{
    QString group;
    if (ListClickedLast) {
        if (QListWidgetItem *i = LBGruposSuscritos->currentItem(); i && i->isSelected())
            group = i->text();
    } else if (QTreeWidgetItem *i = OLGroups->currentItem(); i && i->isSelected()) {
        group = i->text(0);
    }
    if (group.isEmpty() || IsGroupNode(group)) {
        showMessage(Strings::text(NewsStr::SelectValidGroup));
        return;
    }
    QWidget *w = WindowRegistry::instance().create(
        QStringLiteral("TFWriting"),
        {{QStringLiteral("mode"), 1},
         {QStringLiteral("origin"), 0},
         {QStringLiteral("to"), group},
         {QStringLiteral("caption"), Strings::text(NewsStr::ComposingToGroup) + u' ' + group}});
    if (!w)
        return;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

qintptr TFNetNews::windowMessage(const WindowMessage &msg)
{
    // The main window passes on each change of the login: posting follows it.
    if (msg.message == WM::LoginOk || msg.message == WM::LoginFailed) {
        BPost->setEnabled(settings().LoggedIn);
        return 1;
    }
    return 0;
}

void TFNetNews::closeEvent(QCloseEvent *event)
{
    if (CSNetNews->isRunning()) {
        const QSignalBlocker quiet(CSNetNews);
        CSNetNews->abandon();
    }
    QFile::remove(GroupListFile);
    if (!WriteNewsSub(m_newsSub, subscribed()))
        showMessage(Strings::text(Str::ErrorWriting));
    event->accept();
}

} // namespace ondrel
