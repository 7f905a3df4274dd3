#pragma once
// Numbers of the string-table texts of the outgoing message and its copies.

namespace ondrel::ComposeStr {
constexpr int QuotedPrintableQuestion = 1101; // "Your message contains non standard characters. Do you want ..."
constexpr int InvalidMailboxName = 1102;      // "Message do not saved in mailbox. Invalid name!"
constexpr int TooManyAttachments = 1103;      // "Too many attachments: a message holds at most 20."
constexpr int OpenError = 1104;               // "Error opening file!"
constexpr int ErrorWriting = 245;             // "Error writing to file!"
} // namespace ondrel::ComposeStr
