#include "ScriptedDialogs.h"

#include <QTest>

namespace ondrel::test {

namespace {
int g_stray = 0;
}

ScriptedDialogs::ScriptedDialogs() : m_previous(Dialogs::installed()) { Dialogs::install(this); }

ScriptedDialogs::ScriptedDialogs(Strict) : m_strict(true) {}

ScriptedDialogs::~ScriptedDialogs()
{
    // Out of order: leave a later one in place, but never keep a dangling one.
    if (Dialogs::installed() == this)
        Dialogs::install(m_previous);
}

std::unique_ptr<Dialogs> ScriptedDialogs::strictDefault()
{
    return std::unique_ptr<Dialogs>(new ScriptedDialogs(Strict{}));
}

int ScriptedDialogs::strayCount() { return g_stray; }

void ScriptedDialogs::clear()
{
    shown.clear();
    m_messages.clear();
    m_questions.clear();
    questionKinds.clear();
    savePaths.clear();
    offers.clear();
    m_answers.clear();
    unanswered = 0;
}

void ScriptedDialogs::note(const char *what, const QString &caption, const QString &text)
{
    shown << text;
    if (!m_strict)
        return;
    QString line = QStringLiteral("Unscripted dialog (%1)").arg(QLatin1String(what));
    if (!caption.isEmpty())
        line += QStringLiteral(" \"%1\"").arg(caption);
    line += QStringLiteral(": \"%1\"").arg(text);
    const QByteArray bytes = line.toUtf8();
    if (QTest::currentTestFunction()) {
        QTest::qFail(bytes.constData(), __FILE__, __LINE__);
    } else {
        ++g_stray;
        qWarning("%s (outside any test function)", bytes.constData());
    }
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
    note("message", {}, text);
    m_messages << text;
}

Dialogs::Answer ScriptedDialogs::ask(Kind kind, const QString &caption, const QString &text, Buttons buttons)
{
    note("question", caption, text);
    m_questions << text;
    questionKinds << kind;
    if (buttons == Buttons::Ok)
        return Answer::Ok; // an information box needs no scripted answer
    const QVariant v = next();
    if (!v.isValid())
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    return Answer(v.toInt());
}

bool ScriptedDialogs::offer(const QString &text, const QString &offerText)
{
    note("offer", QString(), text);
    m_questions << text;
    questionKinds << Kind::Warning;
    offers << offerText;
    const QVariant v = next();
    return v.isValid() && (Answer(v.toInt()) == Answer::Yes || Answer(v.toInt()) == Answer::Ok);
}

std::optional<QString> ScriptedDialogs::input(const QString &caption, const QString &prompt, const QString &, bool)
{
    note("input", caption, prompt);
    m_questions << prompt;
    const QVariant v = next();
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

QString ScriptedDialogs::openFile(const QString &caption, const QString &, const QString &)
{
    note("open file", {}, caption);
    return next().toString();
}

QString ScriptedDialogs::saveFile(const QString &caption, const QString &path, const QString &)
{
    savePaths << path;
    note("save file", {}, caption);
    return next().toString();
}

QString ScriptedDialogs::chooseDirectory(const QString &caption, const QString &)
{
    note("choose folder", {}, caption);
    return next().toString();
}

} // namespace ondrel::test
