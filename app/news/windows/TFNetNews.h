#pragma once
// The NetNews window: the subscribed groups ("news.sub" in the user's
// folder), the server's group list fetched with LIST into the group list
// file and shown as a tree built level by level, and the two news
// activities: a group's index (TFIndexNN) and posting (TFWriting in news
// mode). One such window exists at a time.

#include "platform/windows/WindowRegistry.h"

#include <QMainWindow>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ondrel {

class ClientSocket;
class NntpGroupList;
struct Failure;

class TFNetNews : public QMainWindow, public MessageReceiver {
    Q_OBJECT
public:
    // socket: the connection to use (tests); null: a TCP socket.
    explicit TFNetNews(ClientSocket *socket = nullptr, QWidget *parent = nullptr);
    ~TFNetNews() override;

    int handle() const { return m_handle; }
    int NewsState() const;
    QString groupListFile() const { return GroupListFile; }
    QString newsSubFile() const { return m_newsSub; }
    NntpGroupList &conversation() { return *CSNetNews; }
    // The entries of the tree, in the order they were added.
    const QStringList &treeEntries() const { return m_entries; }
    // The subscribed list's names in order.
    QStringList subscribed() const;

    void BConnectClick();
    void BAddClick();
    void BAddAllClick();
    void BRemoveClick();
    void BClearClick();
    void BReloadClick();
    void BSaveClick();
    void BPostClick();
    void OLGroupsDblClick(QTreeWidgetItem *item);
    void LBGruposSuscritosDblClick();
    qintptr windowMessage(const WindowMessage &msg) override;

    // The most groups the subscribed list holds.
    static int maxSubscribed;

    QListWidget *LBGruposSuscritos;
    QTreeWidget *OLGroups;
    QLabel *HStatus;
    QPushButton *BConnect, *BAdd, *BAddAll, *BRemove, *BClear, *BReload, *BSave, *BPost, *BClose;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void listDone();
    void listFailed(const Failure &failure);
    // Adds the level below prefix under parent (null: the top level); the number of entries added.
    int addLevel(QTreeWidgetItem *parent, const QString &prefix);
    void openIndex(const QString &group);
    void setStatus(const QString &text);

    NntpGroupList *CSNetNews;
    QString GroupListFile;
    QString m_newsSub;
    QStringList m_entries;
    bool ListClickedLast = false;
    int m_handle = 0;
};

} // namespace ondrel
