#pragma once
// The group index window: one row per article of a group, built on show
// (NewsMode 100) by a connection of its own, and one article fetched at a
// time for the reading windows (NewsMode 101), each on a new connection. It
// answers the reading windows' 1503-1507 (1508 back with the article file),
// marks read articles "R", sorts by the sort dialog or a title click (rows
// keep their article numbers), refreshes, and closes itself on a time-out,
// on an index that could not be built and on an empty group ("No news in
// this group ...").

#include "store/indexfolder/ReaderList.h"

#include "platform/windows/WindowRegistry.h"

#include <QMainWindow>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace ondrel {

class ClientSocket;
class Hourglass;
class NntpGroupSession;
class TColorStringGrid;
struct Failure;

class TFIndexNN : public QMainWindow, public MessageReceiver {
    Q_OBJECT
public:
    // args: "group". socket: the connection to use (tests); null: a TCP socket for each activity.
    explicit TFIndexNN(const WindowArgs &args, ClientSocket *socket = nullptr, QWidget *parent = nullptr);
    ~TFIndexNN() override;

    int handle() const { return m_handle; }
    QString groupName() const { return GroupName; }
    int NewsMode() const;
    NntpGroupSession &session() { return *CSReadNews; }
    const ReaderList &readers() const { return m_readers; }

    void BReadClick();
    void BRefreshClick();
    void BSortClick();
    // A title click at x sorts by the column's field (descending with Ctrl); the flags and article columns do not.
    void titleClick(int x, Qt::KeyboardModifiers modifiers);
    qintptr windowMessage(const WindowMessage &msg) override;

    TColorStringGrid *SGNews;
    QLabel *Status;
    QPushButton *BCancel;
    QPushButton *BRefresh;
    QPushButton *BRead;
    QPushButton *BSort;
    QCheckBox *CBFastIndex;

    // Whether new windows start with the fast index (OVER); off unless the user ticked it in this run.
    static bool fastIndexDefault;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildIndex();
    bool fetchRow(int row);
    void setCommands(bool on);
    void indexDone();
    void articleReady(const QString &path);
    void failed(const Failure &failure);
    void setRowFlag(int row, int flag);

    QString GroupName;
    NntpGroupSession *CSReadNews;
    ReaderList m_readers;
    int m_handle = 0;
    bool m_shown = false;
    bool m_indexed = false;
    int m_fetchRow = 0;     // the row whose article is being fetched
    int m_waitingReader = 0; // the reading window waiting for it (1507), 0: a new one
};

} // namespace ondrel
