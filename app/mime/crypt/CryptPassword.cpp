#include "mime/crypt/CryptPassword.h"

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
    const QString typed = prompter() ? prompter()(caption) : QString();
    return typed.left(8);
}

QString EncryptingAttachmentCaption()
{
    const QString t = Strings::text(418);
    return t.isEmpty() ? QStringLiteral("Encrypting attachment ...") : t;
}

QString DecryptingAttachmentCaption() { return QStringLiteral("Decrypting attachment ..."); }

QString EncryptionWarningText()
{
    const QString text = Strings::text(328);
    return !text.isEmpty() ? text
                           : QStringLiteral(
                                 "If you encrypt the attachment, your partner will need Ondrel and the right password to decrypt it. The encrypt and decrypt process is slow. In some countries, encrypt the mail can be illegal.");
}

QString CryptPasswordLabel() { return QStringLiteral("PASSWORD:"); }

} // namespace ondrel
