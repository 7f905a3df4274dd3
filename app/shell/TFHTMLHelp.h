#pragma once
// The help window: the help pages in a browser with Previous/Next over a
// history of at most 30 pages, local links followed.

#include "core/help/HelpHistory.h"

#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace ondrel {

class TFHTMLHelp : public QWidget {
    Q_OBJECT
public:
    explicit TFHTMLHelp(QWidget *parent = nullptr);

    // Shows page url and adds it to the history.
    void go(const QUrl &url);
    // Loads HelpIndexFile, as every showing of the window does.
    void loadIndex();
    void previousClicked();
    void nextClicked();
    const HelpHistory &history() const { return m_history; }

    QTextBrowser *Viewer;
    QPushButton *BPrevious;
    QPushButton *BNext;
    QPushButton *BClose;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void linkClicked(const QUrl &url);
    void display(const QUrl &url);
    void updateButtons();
    HelpHistory m_history;
    bool m_started = false;
};

} // namespace ondrel
