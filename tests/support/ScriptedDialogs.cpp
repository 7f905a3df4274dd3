#include "ScriptedDialogs.h"

#include <QTest>

namespace ondrel::test {

ScriptedDialogs::ScriptedDialogs() : m_previous(Dialogs::installed()) { Dialogs::install(this); }

ScriptedDialogs::~ScriptedDialogs()
{
    // Out of order: leave a later one in place, but never keep a dangling one.
    if (Dialogs::installed() == this)
        Dialogs::install(m_previous);
}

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

namespace {
int g_stray = 0;
}

int StrictDialogs::strayCount() { return g_stray; }

void StrictDialogs::unscripted(const char *what, const QString &caption, const QString &text)
{
    QString shown = QStringLiteral("Unscripted dialog (%1)").arg(QLatin1String(what));
    if (!caption.isEmpty())
        shown += QStringLiteral(" \"%1\"").arg(caption);
    shown += QStringLiteral(": \"%1\"").arg(text);
    const QByteArray bytes = shown.toUtf8();
    if (QTest::currentTestFunction()) {
        QTest::qFail(bytes.constData(), __FILE__, __LINE__);
    } else {
        ++g_stray;
        qWarning("%s (outside any test function)", bytes.constData());
    }
}

void StrictDialogs::message(const QString &text) { unscripted("message", {}, text); }

Dialogs::Answer StrictDialogs::ask(Kind, const QString &caption, const QString &text, Buttons buttons)
{
    unscripted("question", caption, text);
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::OkCancel: return Answer::Cancel;
    case Buttons::YesNo: return Answer::No;
    }
    return Answer::Cancel;
}

std::optional<QString> StrictDialogs::input(const QString &caption, const QString &prompt, const QString &, bool)
{
    unscripted("input", caption, prompt);
    return std::nullopt;
}

QString StrictDialogs::openFile(const QString &caption, const QString &, const QString &)
{
    unscripted("open file", {}, caption);
    return {};
}

QString StrictDialogs::saveFile(const QString &caption, const QString &, const QString &)
{
    unscripted("save file", {}, caption);
    return {};
}

QString StrictDialogs::chooseDirectory(const QString &caption, const QString &)
{
    unscripted("choose folder", {}, caption);
    return {};
}

} // namespace ondrel::test
