#pragma once
// Numbers of the string-table texts of the IMAP session and its index window.

namespace ondrel::ImapStr {
constexpr int NoMessages = 153;        // "No messages in your INBOX."
constexpr int Indexing = 154;          // "Indexing messages: "
constexpr int GettingMessage = 156;    // "Getting message number:"
constexpr int RetrievingMessage = 157; // "Retrieving message ..."
constexpr int Done = 161;              // "Ok."
constexpr int NoMemory = 164;          // "No more memory. Close some windows before!"
constexpr int ReadOnlyWarning = 1300;  // "Warning: Folder is Read Only!"
constexpr int ExpungeQuestion = 1301;  // "Ok to expunge the deleted messages?"
constexpr int Expunging = 1302;        // "Expunging messages ..."
constexpr int StoringFlags = 1303;     // "Storing flags of message:"
constexpr int NewMessages = 1304;      // "You have new messages:"
constexpr int NotRead = 1305;          // "Not Read"
constexpr int ReadOnlyMark = 1306;     // "R/O"
constexpr int ReadWriteMark = 1307;    // "R/W"
constexpr int UnknownMark = 1308;      // "???"
constexpr int Imap2 = 1309;            // "IMAP2"
constexpr int IndexCaption = 1310;     // "IMAP index:"
constexpr int Refused = 1311;          // "The server refused the command:"
constexpr int ServerClosed = 1312;     // "The server ended the session:"
constexpr int MessageGone = 1320;      // "Message gone (expunged meanwhile):"
} // namespace ondrel::ImapStr
