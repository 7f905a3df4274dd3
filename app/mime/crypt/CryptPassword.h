#pragma once
// Asking for the password of an enciphered attachment. The program's password
// window is installed as the prompter at start-up; without one the question
// goes through Dialogs as a masked input box (tests answer it from a script).

#include <QString>

#include <functional>

namespace ondrel {

using CryptPasswordPrompter = std::function<QString(const QString &caption)>;

// Installs the prompter (an empty function restores the Dialogs input box).
void setCryptPasswordPrompter(CryptPasswordPrompter prompter);
// The password typed under caption, at most 8 characters; empty (the default key) when none was typed.
QString AskCryptPassword(const QString &caption);
// "Encrypting attachment ...": the caption when sending.
QString EncryptingAttachmentCaption();
// "Decrypting attachment ...": the caption when reading.
QString DecryptingAttachmentCaption();
// Shows the warning given when the enciphered coding is chosen for an attachment ("Warning", OK only).
void ShowEncryptionWarning();
// "PASSWORD:": the label of the question.
QString CryptPasswordLabel();

} // namespace ondrel
