#include "platform/Dialogs.h"

#include <cstdio>
#include <memory>

namespace ondrel {

namespace {
Dialogs *g_installed = nullptr;
std::unique_ptr<Dialogs> g_default;

// Without a window system (the command-line tool, a logic test): messages go
// to standard error, every question is answered No or Cancel, nothing is chosen.
class ConsoleDialogs : public Dialogs {
public:
    void message(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    Answer ask(Kind, const QString &caption, const QString &text, Buttons buttons) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        switch (buttons) {
        case Buttons::Ok: return Answer::Ok;
        case Buttons::OkCancel: return Answer::Cancel;
        case Buttons::YesNo: return Answer::No;
        }
        return Answer::Cancel;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &, bool) override { return std::nullopt; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseDirectory(const QString &, const QString &) override { return {}; }
};
} // namespace

Dialogs::~Dialogs() = default;

Dialogs &Dialogs::instance()
{
    if (g_installed)
        return *g_installed;
    if (!g_default)
        g_default = std::make_unique<ConsoleDialogs>();
    return *g_default;
}

void Dialogs::setDefault(std::unique_ptr<Dialogs> d) { g_default = std::move(d); }

void Dialogs::install(Dialogs *d) { g_installed = d; }

Dialogs *Dialogs::installed() { return g_installed; }

bool Dialogs::offer(const QString &text, const QString &)
{
    message(text);
    return false;
}

void showMessage(const QString &text) { Dialogs::instance().message(text); }

bool acceptOffer(const QString &text, const QString &offerText) { return Dialogs::instance().offer(text, offerText); }

bool confirmYesNo(Dialogs::Kind kind, const QString &caption, const QString &text)
{
    return Dialogs::instance().ask(kind, caption, text, Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes;
}

bool confirmOkCancel(Dialogs::Kind kind, const QString &caption, const QString &text)
{
    return Dialogs::instance().ask(kind, caption, text, Dialogs::Buttons::OkCancel) == Dialogs::Answer::Ok;
}

void showInformation(const QString &caption, const QString &text)
{
    Dialogs::instance().ask(Dialogs::Kind::Information, caption, text, Dialogs::Buttons::Ok);
}

} // namespace ondrel
