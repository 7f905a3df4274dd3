#pragma once
// Numbers of the string-table texts of the POP3 windows.

namespace ondrel::Pop3Str {
constexpr int IndexCaption = 150;      // "POP index:"
constexpr int RetrievingIndex = 151;   // "Retrieving index ..."
constexpr int IndexRefused = 152;      // "Invalid POP3 command! Perhaps have you checked POP3 Fast Indexing command?"
constexpr int NoMessages = 153;        // "No messages in your INBOX."
constexpr int Indexing = 154;          // "Indexing messages: "
constexpr int TotalMessages = 155;     // "Total messages:"
constexpr int GettingMessage = 156;    // "Getting message number:"
constexpr int RetrievingMessage = 157; // "Retrieving message ..."
constexpr int AlreadyDeleted = 158;    // "This message is already deleted."
constexpr int NoneDeleted = 159;       // "No message deleted ..."
constexpr int Deleting = 160;          // "Deleting message number:"
constexpr int Done = 161;              // "Ok."
constexpr int ErrorPrefix = 162;       // "Error: "
constexpr int NoNewMessages = 163;   // "No new messages in the server!"
constexpr int NoMemory = 164;          // "No more memory. Close some windows before!"
constexpr int AllRetrieved = 165;     // "All retrieved!"
} // namespace ondrel::Pop3Str
