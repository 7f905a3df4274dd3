#include "servers/imap/ImapFolderTexts.h"

#include "platform/Strings.h"

namespace ondrel {

QString ImapFolderTexts::replyText(FolderCommand command, TaggedCommand::Outcome outcome)
{
    using O = TaggedCommand::Outcome;
    if (outcome == O::Lost)
        return {};
    if (outcome == O::Bad)
        return Strings::text(ImapFolderStr::BadCommand);
    const bool ok = outcome == O::Ok;
    switch (command) {
    case FolderCommand::Create:
        return Strings::text(ok ? ImapFolderStr::FolderCreated : ImapFolderStr::CannotCreate);
    case FolderCommand::Delete:
        return Strings::text(ok ? ImapFolderStr::FolderDeleted : ImapFolderStr::CannotDelete);
    case FolderCommand::Rename:
        return Strings::text(ok ? ImapFolderStr::FolderRenamed : ImapFolderStr::CannotRename);
    }
    return {};
}

} // namespace ondrel
