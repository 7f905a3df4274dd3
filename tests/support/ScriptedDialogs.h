#pragma once
// Dialogs for tests. ScriptedDialogs records every text shown and answers
// from a queue; an unexpected question (empty queue) answers No/Cancel and is
// counted, so a test never blocks on a modal dialog. A test that shows dialogs
// installs one (it restores the one before when it goes) and checks the texts.
// Without one, the test main's strict default is in use: any dialog fails the
// running test with its text and gets the negative answer. A test that wants
// the real Qt dialogs installs them itself.

#include "platform/Dialogs.h"

#include <QQueue>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace ondrel::test {

class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs();          // installs itself
    ~ScriptedDialogs() override; // restores the one installed before

    // The test main's default (not installed): every dialog fails the running test.
    static std::unique_ptr<Dialogs> strictDefault();
    // Dialogs the strict default saw outside any test function (they fail the executable).
    static int strayCount();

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
    // Taken when the next queued answer is Yes or Ok; recorded with the questions.
    bool offer(const QString &text, const QString &offerText) override;
    QStringList offers; // the offer buttons' texts, in order

    // Every text shown, in order: messages as they are, questions and prompts as their text.
    QStringList shown;
    QStringList messages() const { return m_messages; }
    QStringList questions() const { return m_questions; }
    QList<Kind> questionKinds;
    QStringList savePaths;      // the path each save dialog proposed
    int unanswered = 0;         // questions asked with an empty queue
    void clear();

private:
    struct Strict {};
    explicit ScriptedDialogs(Strict);
    // Records a dialog; the strict default also fails the running test with it.
    void note(const char *what, const QString &caption, const QString &text);
    QVariant next();
    bool m_strict = false;
    Dialogs *m_previous = nullptr;
    QQueue<QVariant> m_answers;
    QStringList m_messages;
    QStringList m_questions;
};

} // namespace ondrel::test
