#pragma once
// Numbers of the string-table texts of the remote folder commands, copy, append and search.

#include "core/conversation/TaggedConversation.h"

#include <QString>

namespace ondrel::ImapFolderStr {
constexpr int Done = 161;                // "Ok."
constexpr int MessageSaved = 249;        // "Message saved."
constexpr int RenameCaption = 399;       // "Rename Remote Folder"
constexpr int RenamePrompt = 400;        // "New Name:"
constexpr int CreateCaption = 401;       // "New Remote Folder"
constexpr int CreatePrompt = 402;        // "Name:"
constexpr int FolderCreated = 1400;      // "Folder created!"
constexpr int CannotCreate = 1401;       // "I can not create the folder!"
constexpr int FolderDeleted = 1402;      // "Folder deleted!"
constexpr int CannotDelete = 1403;       // "I can not delete the folder!"
constexpr int FolderRenamed = 1404;      // "Folder renamed!"
constexpr int CannotRename = 1405;       // "I can not rename the folder!"
constexpr int BadCommand = 1406;         // "Bad command!"
constexpr int AreYouSure = 1407;         // "Are you sure?"
constexpr int CopyingMessage = 1408;     // "Copying message "
constexpr int Error = 1409;              // "Error."
constexpr int CannotCopy = 1410;         // "I can not copy those messages!"
constexpr int CopyingToFolder = 1411;    // "Copying message in remote folder ..."
constexpr int NothingFound = 1412;       // "Nothing found."
constexpr int SearchError = 1413;        // "Search error! Bad criteria."
constexpr int PrefixFallback = 1414;     // "No folders under the remote folder prefix; using the server's folders under:"
constexpr int ServerRoot = 1415;         // "(the top level)"
constexpr int SearchCaption = 1416;      // "Search in folder"
constexpr int SearchFields = 1417;       // "Search in"
constexpr int SearchFlags = 1418;        // "Flags"
constexpr int SearchText = 1419;         // "Text:"
} // namespace ondrel::ImapFolderStr

namespace ondrel::ImapFolderTexts {
// The folder commands whose replies have texts.
enum class FolderCommand { Create = 13, Delete = 14, Rename = 15 };
// The text of a reply to a create, delete or rename (Lost gives an empty text).
QString replyText(FolderCommand command, TaggedCommand::Outcome outcome);
} // namespace ondrel::ImapFolderTexts
