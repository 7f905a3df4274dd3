#pragma once
// Asking for the password of an enciphered attachment. The program's password
// window is installed as the prompter at start-up (ondrel-tool installs the
// --key value); without one no password is typed and the default key is used.
// Nothing here opens a dialog.

#include <QString>

#include <functional>

namespace ondrel {

using CryptPasswordPrompter = std::function<QString(const QString &caption)>;

// Installs the prompter (an empty function: no prompter).
void setCryptPasswordPrompter(CryptPasswordPrompter prompter);
// The password typed under caption, at most 8 characters; empty (the default key) when none was typed
// or no prompter is installed.
QString AskCryptPassword(const QString &caption);
// "Encrypting attachment ...": the caption when sending.
QString EncryptingAttachmentCaption();
// "Decrypting attachment ...": the caption when reading.
QString DecryptingAttachmentCaption();
// The warning a window shows when the enciphered coding is chosen for an attachment.
QString EncryptionWarningText();
// "PASSWORD:": the label of the question.
QString CryptPasswordLabel();

} // namespace ondrel
