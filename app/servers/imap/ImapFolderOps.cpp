#include "servers/imap/ImapFolderOps.h"

#include "servers/imap/ImapFolderTexts.h"
#include "servers/imap/ImapSession.h"

#include "platform/Strings.h"

#include <QPointer>

namespace ondrel {

namespace {

using Outcome = TaggedCommand::Outcome;

// A reply handler that does nothing once its receiver is gone (the session may outlive it).
template <typename F>
auto guarded(QObject *receiver, F f)
{
    return [receiver = QPointer<QObject>(receiver), f = std::move(f)](auto &&...args) {
        if (receiver)
            f(std::forward<decltype(args)>(args)...);
    };
}

QString serverText(const ImapResponse &tagged)
{
    return QString::fromUtf8(tagged.status() + ' ' + tagged.text()).trimmed();
}

} // namespace

ImapFolderOps::ImapFolderOps(ImapSession &session, QObject *parent) : QObject(parent), m_session(session)
{
    m_folders = ImapFolderList::build({}, ImapNames::encode(session.remoteDir()));
    m_session.setFolderNamer([self = QPointer<ImapFolderOps>(this)](const QString &folder) {
        return self ? self->m_folders.wireName(folder) : ImapNames::encode(folder);
    });
    connect(&m_session, &ImapSession::messageExpunged, this, &ImapFolderOps::followExpunge);
}

// --- the folder list

void ImapFolderOps::listUnder(const QByteArray &prefix, std::function<void(bool, const ImapFolderList &)> done)
{
    m_session.run(FolderList, ImapFolders::listCommand(m_session.imapLevel(), prefix),
                  guarded(this, [prefix, done = std::move(done)](Outcome outcome, const ImapResponse &,
                                                                 const QList<ImapResponse> &untagged) {
                      if (outcome == Outcome::Lost)
                          return;
                      done(outcome == Outcome::Ok, ImapFolderList::build(untagged, prefix));
                  }));
}

void ImapFolderOps::listFolders(std::function<void()> then)
{
    const QByteArray configured = ImapNames::encode(m_session.remoteDir());
    listUnder(configured, [this, configured, then](bool ok, const ImapFolderList &list) {
        if (!ok) {
            m_session.goIdle();
            then();
            return;
        }
        if (!list.onlyInbox() || configured.isEmpty()) {
            accept(list, false);
            then();
            return;
        }
        // Nothing under the configured prefix: ask where the server keeps the user's folders.
        const auto fallBack = [this, configured, then](const std::optional<QList<ImapNamespace>> &personal) {
            const ImapPrefixChoice choice = choosePrefix(configured, ImapFolderList::build({}, configured), personal);
            if (!choice.fellBack) {
                accept(ImapFolderList::build({}, configured), false);
                then();
                return;
            }
            listUnder(choice.prefix, [this, then](bool ok, const ImapFolderList &other) {
                if (ok)
                    accept(other, true);
                else
                    m_session.goIdle();
                then();
            });
        };
        if (m_session.imapLevel() == 0 || !m_session.hasCapability("NAMESPACE")) {
            fallBack(std::nullopt);
            return;
        }
        m_session.run(FolderList, {"namespace", false, {}, {}},
                      guarded(this, [fallBack](Outcome outcome, const ImapResponse &, const QList<ImapResponse> &untagged) {
                          if (outcome == Outcome::Lost)
                              return;
                          std::optional<QList<ImapNamespace>> personal;
                          for (const ImapResponse &r : untagged)
                              if (auto ns = ImapFolders::parsePersonalNamespaces(r))
                                  personal = ns;
                          fallBack(personal);
                      }));
    });
}

void ImapFolderOps::accept(const ImapFolderList &list, bool fellBack)
{
    m_folders = list;
    if (fellBack) {
        const QString prefix = ImapNames::fromWire(list.prefix()).text;
        m_session.setRemoteDir(prefix);
        emit status(Strings::text(ImapFolderStr::PrefixFallback) + u' '
                    + (prefix.isEmpty() ? Strings::text(ImapFolderStr::ServerRoot) : prefix));
    }
    m_session.goIdle();
    emit foldersChanged();
}

// --- create, delete, rename

bool ImapFolderOps::canDeleteOrRename(const QString &folder) const
{
    // Nor a folder above the open one: the open folder's name would change under the window.
    return folder.compare(ImapFolderList::Inbox, Qt::CaseInsensitive) != 0 && folder != m_session.currentFolder()
           && !folder.isEmpty() && !m_folders.isUnder(m_session.currentFolder(), folder);
}

bool ImapFolderOps::folderCommand(State state, TaggedCommand cmd, std::function<void()> onOk)
{
    if (!m_session.isIdle())
        return false;
    const auto kind = ImapFolderTexts::FolderCommand(state);
    return !m_session
                .run(state, std::move(cmd),
                     guarded(this, [this, kind, onOk = std::move(onOk)](Outcome outcome, const ImapResponse &,
                                                                         const QList<ImapResponse> &) {
                         if (outcome == Outcome::Lost)
                             return;
                         const QString text = ImapFolderTexts::replyText(kind, outcome);
                         m_session.goIdle();
                         if (outcome == Outcome::Ok) {
                             onOk();
                             emit foldersChanged();
                         }
                         emit status(text);
                         emit message(text);
                         emit folderCommandDone(outcome == Outcome::Ok);
                     }))
                .isEmpty();
}

bool ImapFolderOps::create(const QString &name)
{
    if (name.isEmpty())
        return false;
    return folderCommand(Create, ImapCommandBuilder().atom("create ").name(m_folders.wireName(name)).command(),
                         [this, name] { m_folders.add(name); });
}

bool ImapFolderOps::remove(const QString &folder)
{
    if (!canDeleteOrRename(folder))
        return false;
    return folderCommand(Delete, ImapCommandBuilder().atom("delete ").name(m_folders.wireName(folder)).command(),
                         [this, folder] { m_folders.remove(folder); });
}

bool ImapFolderOps::rename(const QString &folder, const QString &newName)
{
    if (!canDeleteOrRename(folder) || newName.isEmpty())
        return false;
    const QByteArray to = m_folders.prefix() + ImapNames::encode(newName);
    return folderCommand(Rename,
                         ImapCommandBuilder().atom("rename ").name(m_folders.wireName(folder)).atom(" ").name(to).command(),
                         [this, folder, newName] { m_folders.rename(folder, newName); });
}

// --- copy and move

bool ImapFolderOps::copy(const QList<qint64> &numbers, const QString &folder, bool move)
{
    if (numbers.isEmpty() || folder.isEmpty() || !m_session.isIdle())
        return false;
    m_copyNumbers = numbers;
    m_copyNext = 0;
    m_copyTarget = m_folders.wireName(folder);
    m_move = move;
    m_copying = true;
    copyNext();
    return true;
}

void ImapFolderOps::followExpunge(qint64 number)
{
    if (!m_copying)
        return;
    // The numbers sent already stay in the series for the move's STORE, as the message is numbered now.
    const qsizetype dropped = ImapSession::followExpunge(m_copyNumbers, number);
    if (dropped < 0)
        return;
    if (dropped < m_copyNext)
        --m_copyNext;
    else
        emit status(ImapSession::goneText(number));
}

void ImapFolderOps::copyNext()
{
    if (m_copyNext >= m_copyNumbers.size()) {
        m_copying = false;
        m_session.goIdle();
        emit status(Strings::text(ImapFolderStr::Done));
        emit copyDone(true, m_move, m_copyNumbers);
        return;
    }
    // Counted as sent at once: an EXPUNGE before the reply renumbers it with those copied already.
    const QByteArray n = QByteArray::number(m_copyNumbers.at(m_copyNext++));
    emit status(Strings::text(ImapFolderStr::CopyingMessage) + QString::fromLatin1(n));
    const QByteArray tag = m_session.run(
        Copy, ImapCommandBuilder().atom("copy " + n + ':' + n + ' ').name(m_copyTarget).command(),
        guarded(this, [this](Outcome outcome, const ImapResponse &tagged, const QList<ImapResponse> &) {
            if (outcome == Outcome::Lost) {
                m_copying = false;
                return;
            }
            if (outcome == Outcome::Ok) {
                copyNext();
                return;
            }
            m_copying = false;
            m_session.goIdle();
            emit status(Strings::text(ImapFolderStr::Error));
            emit message(serverText(tagged));
            emit copyDone(false, m_move, m_copyNumbers);
        }));
    if (tag.isEmpty()) {
        m_copying = false;
        emit copyDone(false, m_move, m_copyNumbers);
    }
}

// --- search

bool ImapFolderOps::search(const ImapSearch::Criteria &criteria)
{
    if (criteria.isEmpty() || !m_session.isIdle())
        return false;
    return !m_session
                .run(Search, ImapSearch::command(criteria),
                     guarded(this, [this](Outcome outcome, const ImapResponse &, const QList<ImapResponse> &untagged) {
                         if (outcome == Outcome::Lost)
                             return;
                         m_session.goIdle();
                         if (outcome != Outcome::Ok) {
                             const QString text = Strings::text(outcome == Outcome::No ? ImapFolderStr::SearchError
                                                                                       : ImapFolderStr::BadCommand);
                             emit status(text);
                             emit message(text);
                             emit searchDone({QStringLiteral("0")});
                             return;
                         }
                         const QStringList found = ImapSearch::foundList(untagged);
                         if (ImapSearch::nothingFound(found)) {
                             emit status(Strings::text(ImapFolderStr::NothingFound));
                             emit message(Strings::text(ImapFolderStr::NothingFound));
                         }
                         emit searchDone(found);
                     }))
                .isEmpty();
}

} // namespace ondrel
