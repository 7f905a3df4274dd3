#include "servers/forwards/ForwardsPassword.h"

#include "platform/Dialogs.h"
#include "core/config/Settings.h"

namespace ondrel {

namespace {
ForwardsPasswordPrompter &prompter()
{
    static ForwardsPasswordPrompter p;
    return p;
}
} // namespace

void setForwardsPasswordPrompter(ForwardsPasswordPrompter p) { prompter() = std::move(p); }

void AskForwardsPassword()
{
    if (prompter()) {
        prompter()();
        return;
    }
    const std::optional<QString> typed = Dialogs::instance().input(
        QStringLiteral("I need your password:"), QStringLiteral("User: ") + settings().UserName, QString(), true);
    settings().Password = typed.value_or(QString());
}

} // namespace ondrel
