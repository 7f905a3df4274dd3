#pragma once
// Numbers of the string-table texts used from code in more than one place.

namespace ondrel::Str {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int TimeOut = 3;               // "Time Out!"
constexpr int RunSetupFirst = 4;         // "You have to run setup first!"
constexpr int ConversionError = 5;       // "Error converting string to integer!"
constexpr int ErrorReading = 6;          // "Error reading from file!"
constexpr int Close = 7;
constexpr int ErrorCreatingMailbox = 8;  // "Error creating mailbox!"
constexpr int Error = 9;                 // "Error!"
constexpr int NotPop = 10;
constexpr int NotImap = 11;
constexpr int InvalidPassword = 12;
constexpr int DisconnectedFromServer = 13;
constexpr int NoUserDirectory = 14;      // "... has not user directory. Do you want to create a new one?"
constexpr int MessagesInServer = 15;
constexpr int DiskNotReady = 16;
constexpr int ErrorLaunching = 17;
constexpr int LineBreakInCommand = 18;
constexpr int ConnectionLost = 19;
constexpr int BadReply = 41;             // "The server's reply could not be read."
constexpr int ApplicationTitle = 20;     // "Ondrel 4.0 (for Linux)"
constexpr int ErrorWriting = 245;        // "Error writing to file!"
constexpr int ServerDisconnected = 278;  // "Server disconnected!"
constexpr int Progress = 416;            // "Progress:"
constexpr int HelpCaption = 21;         // "Ondrel Help"
constexpr int HelpPrevious = 22;        // "Previous"
constexpr int HelpNext = 23;            // "Next"
constexpr int RasDialHangup = 24;       // "RAS Dial/Hangup"
constexpr int SetupRas = 25;            // "RAS"
constexpr int DebugMenu = 26;           // "debug"
constexpr int ProgramName = 27;         // "Ondrel"
constexpr int ErrorSendingMessage = 28; // "Error sending message."
constexpr int MessageSent = 29;         // "Message sent successfully."
constexpr int ConfirmRetrieveAll = 30;  // "You are going to retrieve all the mail in the server. Are you sure?"
constexpr int ContinuePostponed = 31;   // "There are postponed messages. Do you want to continue them?"
constexpr int NoRasLibrary = 32;        // "No RAS dll on your system!"
constexpr int NoRasEntry = 33;          // "You have not any RAS entry!"
constexpr int WindowNotAvailable = 34;  // "This window is not available yet."
constexpr int AuthorCredit = 35;        // the author credit of the hidden button
constexpr int HelpPageMissing = 36;     // "The help page was not found:"
constexpr int LoginCaption = 37;        // "Login"
constexpr int LoginUser = 38;           // "User name:"
constexpr int LoginPassword = 39;       // "Password:"
constexpr int TmpFolderReplaced = 48;   // "The temporary folder %1 is not a private folder of yours ...; ... go to %2 instead."
constexpr int TmpFolderUnusable = 49;   // "The temporary folder %1 is not a private folder of yours, and no private folder ..."
} // namespace ondrel::Str
