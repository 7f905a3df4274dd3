#include "ScriptedDialogs.h"

namespace ondrel::test {

ScriptedDialogs::ScriptedDialogs() { Dialogs::install(this); }
ScriptedDialogs::~ScriptedDialogs() { Dialogs::install(nullptr); }

void ScriptedDialogs::clear()
{
    shown.clear();
    m_messages.clear();
    m_questions.clear();
    questionKinds.clear();
    m_answers.clear();
    unanswered = 0;
}

QVariant ScriptedDialogs::next()
{
    if (m_answers.isEmpty()) {
        ++unanswered;
        return {};
    }
    return m_answers.dequeue();
}

void ScriptedDialogs::message(const QString &text)
{
    shown << text;
    m_messages << text;
}

Dialogs::Answer ScriptedDialogs::ask(Kind kind, const QString &, const QString &text, Buttons buttons)
{
    shown << text;
    m_questions << text;
    questionKinds << kind;
    if (buttons == Buttons::Ok)
        return Answer::Ok; // an information box needs no scripted answer
    const QVariant v = next();
    if (!v.isValid())
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    return Answer(v.toInt());
}

std::optional<QString> ScriptedDialogs::input(const QString &, const QString &prompt, const QString &, bool)
{
    shown << prompt;
    m_questions << prompt;
    const QVariant v = next();
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

QString ScriptedDialogs::openFile(const QString &caption, const QString &, const QString &)
{
    shown << caption;
    return next().toString();
}

QString ScriptedDialogs::saveFile(const QString &caption, const QString &, const QString &)
{
    shown << caption;
    return next().toString();
}

QString ScriptedDialogs::chooseDirectory(const QString &caption, const QString &)
{
    shown << caption;
    return next().toString();
}

} // namespace ondrel::test
