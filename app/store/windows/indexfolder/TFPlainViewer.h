#pragma once
// A minimal read-only viewer of a message file, used by the index windows
// while no "TFReading" window class is registered. It takes part in the
// reading-window messages: "n"/"p" (or Ctrl+N/Ctrl+P) ask its index for the
// next or previous message, it loads what the index sends back, and it
// tells the index when it closes. It deletes its message file on change and close.

#include "platform/windows/WindowRegistry.h"

#include <QWidget>

class QPlainTextEdit;

namespace ondrel {

class TFPlainViewer : public QWidget, public MessageReceiver {
    Q_OBJECT
public:
    // args: indexHandle, number, count, file.
    explicit TFPlainViewer(const WindowArgs &args, QWidget *parent = nullptr);
    ~TFPlainViewer() override;

    // Its window handle, the message number and file shown, the text shown.
    int handle() const { return m_handle; }
    qint64 number() const { return m_number; }
    QString file() const { return m_file; }
    QString text() const;
    // Next / previous message through the index window.
    void NextMessage();
    void PreviousMessage();

    // WM_READER_LOAD: shows the new file (number 0: the number goes back).
    qintptr windowMessage(const WindowMessage &msg) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void load();
    QPlainTextEdit *m_text;
    int m_handle = 0;
    int m_index = 0;
    qint64 m_number = 0;
    qint64 m_count = 0;
    QString m_file;
    bool m_closed = false;
};

} // namespace ondrel
