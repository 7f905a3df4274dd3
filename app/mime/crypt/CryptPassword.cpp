#include "mime/crypt/CryptPassword.h"

#include "platform/Dialogs.h"
#include "platform/Strings.h"

namespace ondrel {

namespace {
CryptPasswordPrompter &prompter()
{
    static CryptPasswordPrompter p;
    return p;
}
} // namespace

void setCryptPasswordPrompter(CryptPasswordPrompter p) { prompter() = std::move(p); }

QString AskCryptPassword(const QString &caption)
{
    QString typed;
    if (prompter())
        typed = prompter()(caption);
    else
        typed = Dialogs::instance().input(caption, CryptPasswordLabel(), QString(), true).value_or(QString());
    return typed.left(8);
}

QString EncryptingAttachmentCaption()
{
    const QString t = Strings::text(418);
    return t.isEmpty() ? QStringLiteral("Encrypting attachment ...") : t;
}

QString DecryptingAttachmentCaption() { return QStringLiteral("Decrypting attachment ..."); }

void ShowEncryptionWarning()
{
    QString text = Strings::text(328);
    if (text.isEmpty())
        text = QStringLiteral(
            "If you encrypt the attachment, your partner will need Ondrel and the right password to decrypt it. The encrypt and decrypt process is slow. In some countries, encrypt the mail can be illegal.");
    Dialogs::instance().ask(Dialogs::Kind::Warning, QStringLiteral("Warning"), text, Dialogs::Buttons::Ok);
}

QString CryptPasswordLabel() { return QStringLiteral("PASSWORD:"); }

} // namespace ondrel
