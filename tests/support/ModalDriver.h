#pragma once
// Answers the modal dialog that the code under test opens, the way a user
// would: a short timer looks for the visible modal widget
// (QApplication::activeModalWidget, else a visible top-level dialog) and runs
// the action on it once. A dialog still open after the limit is closed, so a
// test never hangs; timedOut() then says so.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QTimer;
class QWidget;

namespace ondrel::test {

class ModalDriver : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void(QWidget *dialog)>;

    explicit ModalDriver(Action action, int limitMs = 10000);
    ~ModalDriver() override;

    // True once the action ran on a dialog.
    bool acted() const { return m_acted; }
    // True when no dialog was answered within the limit (an open one was closed).
    bool timedOut() const { return m_timedOut; }
    // Title of the dialog the action ran on.
    QString title() const { return m_title; }

    // The visible modal dialog, or nullptr.
    static QWidget *visibleDialog();
    // Clicks the button of dialog whose text (mnemonic "&" ignored) or standard role matches.
    static bool clickButton(QWidget *dialog, const QString &text);

private:
    void poll();

    Action m_action;
    QTimer *m_timer;
    int m_limitMs;
    int m_waitedMs = 0;
    bool m_acted = false;
    bool m_timedOut = false;
    QString m_title;
};

} // namespace ondrel::test
