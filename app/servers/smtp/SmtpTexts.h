#pragma once
// Numbers of the string-table texts of the mail submission.

namespace ondrel::SmtpStr {
constexpr int ErrorSending = 28;   // "Error sending message."
constexpr int SentOk = 29;         // "Message sent successfully."
constexpr int NoRecipient = 1100;  // "There is no recipient to send the message to."
constexpr int OpenError = 1104;    // "Error opening file!"
constexpr int AuthRefused = 1105;  // "The server refused the login for sending mail."
} // namespace ondrel::SmtpStr
