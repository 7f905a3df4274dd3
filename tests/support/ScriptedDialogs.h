#pragma once
// A Dialogs implementation for tests: records every text shown and answers
// from a queue. An unexpected question (empty queue) answers No/Cancel and is
// recorded, so a test never blocks on a modal dialog.

#include "platform/Dialogs.h"

#include <QQueue>
#include <QStringList>
#include <QVariant>

namespace ondrel::test {

class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs();          // installs itself
    ~ScriptedDialogs() override; // restores the default

    // Queued answers, used in order by ask() (Answer), input() (QString or an
    // invalid QVariant for Cancel) and the file choosers (QString, "" = cancel).
    void answer(Answer a) { m_answers.enqueue(QVariant::fromValue(int(a))); }
    void answerText(const QString &t) { m_answers.enqueue(t); }
    void answerCancel() { m_answers.enqueue(QVariant()); }

    void message(const QString &text) override;
    Answer ask(Kind kind, const QString &caption, const QString &text, Buttons buttons) override;
    std::optional<QString> input(const QString &caption, const QString &prompt,
                                 const QString &initial, bool masked) override;
    QString openFile(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &path, const QString &filter) override;
    QString chooseDirectory(const QString &caption, const QString &dir) override;

    // Every text shown, in order: messages as they are, questions and prompts as their text.
    QStringList shown;
    QStringList messages() const { return m_messages; }
    QStringList questions() const { return m_questions; }
    QList<Kind> questionKinds;
    int unanswered = 0;         // questions asked with an empty queue
    void clear();

private:
    QVariant next();
    QQueue<QVariant> m_answers;
    QStringList m_messages;
    QStringList m_questions;
};

} // namespace ondrel::test
