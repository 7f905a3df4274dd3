#include "platform/Dialogs.h"
#include "platform/QtDialogs.h"

#include <memory>

namespace ondrel {

namespace {
Dialogs *g_installed = nullptr;
std::unique_ptr<Dialogs> g_default;
}

Dialogs::~Dialogs() = default;

Dialogs &Dialogs::instance()
{
    if (g_installed)
        return *g_installed;
    if (!g_default)
        g_default = std::make_unique<QtDialogs>();
    return *g_default;
}

void Dialogs::install(Dialogs *d) { g_installed = d; }

void showMessage(const QString &text) { Dialogs::instance().message(text); }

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
