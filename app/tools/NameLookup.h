#pragma once
// A name-server lookup: a text of digits and dots only is resolved to a name
// (reverse), any other text to its dotted address (forward). Asynchronous;
// no connection is opened.

#include <QObject>
#include <QString>
#include <memory>

class QHostInfo;

namespace ondrel {

class Hourglass;

class NameLookup : public QObject {
    Q_OBJECT
public:
    explicit NameLookup(QObject *parent = nullptr);
    ~NameLookup() override;

    // Starts the lookup of text (nothing happens when it is empty); the outcome is finished() or failed().
    void start(const QString &text);
    bool isRunning() const { return m_id >= 0; }
    // The result of the last successful lookup.
    QString result() const { return m_result; }
    // True when text asks for the reverse resolution (only "0123456789." characters).
    static bool isReverse(const QString &text);

signals:
    void finished();
    // The resolution failed; text was shown through Dialogs.
    void failed(const QString &text);

private:
    void resolved(const QHostInfo &info);
    int m_id = -1;
    bool m_reverse = false;
    QString m_text;
    QString m_result;
    std::unique_ptr<Hourglass> m_cursor;
};

} // namespace ondrel
