#include "servers/imap/ImapSession.h"

#include "servers/imap/ImapIndexRows.h"
#include "servers/imap/ImapNames.h"
#include "servers/imap/ImapTexts.h"
#include "servers/pop3/Pop3Texts.h"

#include "core/config/Settings.h"
#include "core/login/CheckPassword.h"
#include "store/grid/StringGridModel.h"
#include "store/indexfolder/FlagString.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QFile>
#include <QTimer>

#include <algorithm>

namespace ondrel {

namespace {
constexpr int NumberColumn = 0, SizeColumn = 1, FlagsColumn = 2, DateColumn = 3;
constexpr int IdleRenewMs = 25 * 60 * 1000;
// More messages than a folder can sensibly hold: a row each would exhaust memory, so it is a bad reply.
constexpr qint64 MaxMessages = 1'000'000;

QString numbered(int text, qint64 n) { return Strings::text(text) + u' ' + QString::number(n); }
// "Indexing messages: " + " " + n, as the index shows it.
QString indexingText(qint64 n) { return numbered(ImapStr::Indexing, n); }
QString serverText(const ImapResponse &tagged)
{
    QByteArray t = tagged.text();
    if (!tagged.code().isEmpty())
        t = '[' + tagged.code() + "] " + t;
    return QString::fromUtf8(tagged.status() + ' ' + t).trimmed();
}

// The message file: counts what the framer writes into it.
class CountingFile : public QFile {
public:
    CountingFile(const QString &path, std::function<void(qint64)> written) : QFile(path), m_written(std::move(written)) {}

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        const qint64 n = QFile::writeData(data, len);
        if (n > 0)
            m_total += n;
        if (m_written)
            m_written(m_total);
        return n;
    }

private:
    std::function<void(qint64)> m_written;
    qint64 m_total = 0;
};
} // namespace

ImapSession::ImapSession(ClientSocket *socket, StringGridModel &cells, QObject *parent)
    : TaggedConversation(socket, parent), m_cells(cells), m_idleRenew(new QTimer(this))
{
    m_idleRenew->setInterval(IdleRenewMs);
    connect(m_idleRenew, &QTimer::timeout, this, [this] {
        if (isIdle() && !m_idleTag.isEmpty()) {
            leaveIdle();
            enterIdle();
        }
    });
    // The message of a FETCH RFC822 goes straight to its file, by the literal's byte count.
    setImapLiteralSink(0, [this](const QByteArray &item, qint64 size) -> QIODevice * {
        if (m_retrieving == 0 || !m_file || item.toUpper() != "RFC822")
            return nullptr;
        m_literalSize = size;
        emit retrieveStarted(m_retrieving, size);
        return m_file.get();
    });
}

ImapSession::~ImapSession() = default;

void ImapSession::start(const QString &host, int port, const QString &user, const QString &password, int timeOutMs)
{
    m_host = host;
    m_port = port;
    m_user = user.toUtf8();
    m_password = password.toUtf8();
    m_timeOutMs = timeOutMs;
    m_loggedIn = false;
    m_readOnly = false;
    m_logoutSent = false;
    m_indexed = false;
    m_count = 0;
    m_recent = 0;
    m_caps.clear();
    m_needHeader.clear();
    m_idleTag.clear();
    m_idleActive = false;
    tags().restart(2);
    setWatchdogInterval(timeOutMs);
    setOpenFraming(Framing::Line); // the greeting is judged as a line: a POP3 server's "+OK" is no IMAP response
    open(host, port, Greeting);
    setBusy(true);
    armWatchdog();
}

bool ImapSession::isIdle() const { return state() == Idle && m_loggedIn && isRunning() && !isEnded(); }

QByteArray ImapSession::folderPath(const QString &folder) const
{
    const QString full = folder.compare(QStringLiteral("INBOX"), Qt::CaseInsensitive) == 0 ? QStringLiteral("INBOX")
                                                                                            : m_remoteDir + folder;
    return CheckPassword::quoted(full.toUtf8());
}

QString ImapSession::accessMark(const QByteArray &code)
{
    const QByteArray c = code.trimmed().toUpper();
    if (c == "READ-ONLY")
        return Strings::text(ImapStr::ReadOnlyMark);
    if (c == "READ-WRITE")
        return Strings::text(ImapStr::ReadWriteMark);
    return Strings::text(ImapStr::UnknownMark);
}

// --- sending

QByteArray ImapSession::send(int state, TaggedCommand cmd)
{
    if (m_logoutSent && state != Logout)
        return {}; // nothing goes after LOGOUT
    leaveIdle();
    setState(state);
    setBusy(true);
    armWatchdog();
    return submit(std::move(cmd));
}

QByteArray ImapSession::run(int state, TaggedCommand cmd, RunHandler done)
{
    if (isEnded() || !isRunning())
        return {};
    auto gathered = std::make_shared<QList<ImapResponse>>();
    m_collectors.append(gathered);
    cmd.done = [this, gathered, done = std::move(done)](TaggedCommand::Outcome outcome, const ImapResponse &tagged) {
        m_collectors.removeOne(gathered);
        if (done)
            done(outcome, tagged, *gathered);
    };
    return send(state, std::move(cmd));
}

void ImapSession::goIdle()
{
    if (m_logoutSent)
        return; // the LOGOUT's reply ends the session
    setState(Idle);
    stopWatchdog();
    setBusy(false);
    if (!m_needHeader.isEmpty()) {
        fetchAppended();
        return;
    }
    while (!m_storeQueue.isEmpty()) {
        const QueuedStore next = m_storeQueue.takeFirst();
        if (next.numbers.isEmpty())
            continue; // its messages were expunged meanwhile
        startStore(next.numbers, next.flags);
        return;
    }
    enterIdle();
}

void ImapSession::enterIdle()
{
    if (!m_options.idle || !hasCapability("IDLE") || !m_loggedIn || !m_idleTag.isEmpty() || isEnded()
        || state() != Idle)
        return;
    m_idleActive = false;
    m_idleTag = submit({"idle", false, {}, [this](TaggedCommand::Outcome outcome, const ImapResponse &tagged) {
                            if (tagged.tag() == m_idleTag || outcome != TaggedCommand::Outcome::Ok) {
                                if (outcome == TaggedCommand::Outcome::No || outcome == TaggedCommand::Outcome::Bad)
                                    m_options.idle = false; // the server will not: back to the CHECK poll
                                if (tagged.tag() == m_idleTag)
                                    m_idleTag.clear();
                            }
                        }});
    m_idleRenew->start();
}

void ImapSession::leaveIdle()
{
    if (m_idleTag.isEmpty())
        return;
    m_idleTag.clear();
    m_idleActive = false;
    m_idleRenew->stop();
    sendCommand("DONE");
}

void ImapSession::continuation(const ImapResponse &response)
{
    m_idleActive = !m_idleTag.isEmpty();
    if (m_idleTag.isEmpty())
        emit continuationRequest(response);
}

// --- responses

void ImapSession::untaggedResponse(const ImapResponse &response)
{
    for (const auto &c : m_collectors)
        c->append(response);
    if (response.codeName() == "CAPABILITY") {
        m_caps.clear();
        for (const ImapValue &v : response.codeArgs())
            m_caps.insert(v.text().toUpper());
    }
    const QByteArray &kw = response.keyword();
    const qint64 n = response.number();
    if (kw == "CAPABILITY") {
        m_caps.clear();
        for (const ImapValue &v : response.data())
            m_caps.insert(v.text().toUpper());
    } else if (kw == "EXISTS" && n >= 0) {
        if (n > MaxMessages) {
            fail(Failure::Kind::BadReply, Strings::text(Str::BadReply) + QStringLiteral(" (* %1 EXISTS)").arg(n));
            return;
        }
        if (state() == Select && !m_selectExists) {
            m_selectExists = true;
            m_count = int(qMin<qint64>(n, INT_MAX));
        } else {
            extendTo(n);
        }
    } else if (kw == "EXPUNGE" && n > 0) {
        removeMessage(n);
    } else if (kw == "RECENT" && n >= 0) {
        m_recent = int(qMin<qint64>(n, INT_MAX));
        // IDLE reports at once (the new rows' FETCH may already have ended the IDLE); CHECK with its reply.
        if (m_indexed && state() != Check && state() != Select && m_options.idle && hasCapability("IDLE"))
            emit recent(m_recent);
    } else if (kw == "FETCH" && n > 0) {
        applyFetch(response);
    } else if (response.status() == "OK" && state() == Idle) {
        const QByteArray code = response.codeName();
        if (code == "READ-ONLY" || code == "READ-WRITE") {
            m_readOnly = code == "READ-ONLY";
            emit selected(accessMark(code), m_readOnly);
        }
    } else if (response.status() == "BYE" && state() != Logout && m_loggedIn) {
        fail(Failure::Kind::Lost, Strings::text(ImapStr::ServerClosed) + u' ' + QString::fromUtf8(response.text()));
    }
}

void ImapSession::peerClosed()
{
    if (state() == Logout || state() == NotImap) {
        if (state() == NotImap)
            fail(Failure::Kind::BadReply, Strings::text(Str::NotImap));
        else
            finish();
        return;
    }
    TaggedConversation::peerClosed();
}

void ImapSession::ending()
{
    m_idleRenew->stop();
    if (m_retrieving != 0)
        endRetrieve(false);
    m_collectors.clear();
    TaggedConversation::ending();
}

// --- greeting, capability, login

void ImapSession::replyLine(const QByteArray &line)
{
    if (state() == NotImap) {
        fail(Failure::Kind::BadReply, Strings::text(Str::NotImap));
        return;
    }
    if (state() != Greeting)
        return;
    if (line.startsWith('+')) { // a POP3 server
        setState(NotImap);
        sendCommand("1 logout");
        return;
    }
    if (line.startsWith("* BYE")) {
        fail(Failure::Kind::Refused, QString::fromUtf8(line.mid(6)));
        return;
    }
    expectImap();
    if (security() == Security::StartTls) { // a tagged STARTTLS first; what was announced before it does not count
        startTlsTagged([this] {
            m_caps.clear();
            sendCapability();
        });
    } else {
        sendCapability();
    }
}

void ImapSession::sendCapability()
{
    send(Capability, {"capability", false, {}, [this](TaggedCommand::Outcome outcome, const ImapResponse &) {
                          if (outcome == TaggedCommand::Outcome::Lost)
                              return;
                          if (outcome == TaggedCommand::Outcome::Ok) {
                              m_level = 1;
                              m_version = m_caps.contains("IMAP4REV1") ? QStringLiteral("IMAP4rev1")
                                                                       : QStringLiteral("IMAP4");
                          } else {
                              m_level = 0;
                              m_version = Strings::text(ImapStr::Imap2);
                          }
                          setLiteralPlus(m_caps.contains("LITERAL+"));
                          emit versionKnown(m_version);
                          sendLogin();
                      }});
}

void ImapSession::sendLogin()
{
    TaggedCommand login = CheckPassword::loginCommand(m_user, m_password);
    login.done = [this](TaggedCommand::Outcome outcome, const ImapResponse &tagged) {
        if (outcome == TaggedCommand::Outcome::Lost)
            return;
        if (tagged.codeName() == "CAPABILITY") { // what the server offers once logged in
            m_caps.clear();
            for (const ImapValue &v : tagged.codeArgs())
                m_caps.insert(v.text().toUpper());
        }
        if (outcome != TaggedCommand::Outcome::Ok) {
            settings().LoggedIn = false;
            emit passwordRefused();
            fail(Failure::Kind::Refused, Strings::text(Str::InvalidPassword));
            return;
        }
        m_loggedIn = true;
        settings().LoggedIn = true;
        emit loggedInSignal();
        afterLogin();
    };
    send(Login, std::move(login));
}

void ImapSession::afterLogin()
{
    if (m_folderListHook) {
        m_folderListHook();
        return;
    }
    requestFolderList([this](TaggedCommand::Outcome outcome, const QList<ImapResponse> &) {
        if (outcome != TaggedCommand::Outcome::Lost)
            selectFolder(m_folder);
    });
}

void ImapSession::requestFolderList(std::function<void(TaggedCommand::Outcome, const QList<ImapResponse> &)> done)
{
    const QByteArray dir = m_remoteDir.toUtf8();
    TaggedCommand cmd{m_level == 0 ? "find all.mailboxes " + dir + '*' : "list " + CheckPassword::quoted(dir) + " *",
                      false, {}, {}};
    run(FolderList, std::move(cmd),
        [done = std::move(done)](TaggedCommand::Outcome outcome, const ImapResponse &, const QList<ImapResponse> &lines) {
            if (done)
                done(outcome, lines);
        });
}

// --- select and index

void ImapSession::selectFolder(const QString &folder)
{
    m_folder = folder;
    m_count = 0;
    m_recent = 0;
    m_indexed = false;
    m_selectExists = false;
    m_readOnly = false;
    m_needHeader.clear();
    m_storeQueue.clear();
    m_cells.SetRowCount(2);
    m_cells.SetRow(1, QStringList(m_cells.ColCount()));
    emit rowsChanged();
    TaggedCommand cmd = m_folderNamer ? ImapCommandBuilder().atom("select ").name(m_folderNamer(folder)).command()
                                      : TaggedCommand{"select " + folderPath(folder), false, {}, {}};
    cmd.done = [this](TaggedCommand::Outcome outcome, const ImapResponse &tagged) { onSelected(outcome, tagged); };
    send(Select, std::move(cmd));
}

void ImapSession::onSelected(TaggedCommand::Outcome outcome, const ImapResponse &tagged)
{
    if (outcome == TaggedCommand::Outcome::Lost)
        return;
    if (outcome != TaggedCommand::Outcome::Ok) {
        const QString text = serverText(tagged);
        emit status(text);
        goIdle();
        emit selectRefused(text);
        return;
    }
    const QByteArray code = tagged.codeName();
    m_readOnly = code == "READ-ONLY";
    emit selected(accessMark(code), m_readOnly);
    if (m_readOnly)
        emit showText(Strings::text(ImapStr::ReadOnlyWarning));
    if (m_count <= 0) {
        m_count = 0;
        m_indexed = true;
        emit status(Strings::text(ImapStr::NoMessages));
        goIdle();
        emit folderEmpty();
        return;
    }
    // One row per message at once, so that EXPUNGE and EXISTS during the index find their rows.
    std::vector<QStringList> rows;
    rows.reserve(size_t(m_count));
    for (int k = 1; k <= m_count; ++k)
        rows.push_back({QString::number(k), QString(), FlagString::initial(), QString(), QString(), QString()});
    m_cells.SetDataRows(std::move(rows));
    if (m_options.index)
        fetchIndex();
    else
        finishIndex();
}

void ImapSession::fetchIndex()
{
    m_nextIndex = 1;
    m_indexOutstanding = 0;
    emit status(indexingText(1));
    sendIndexFetch(0);
}

// Sends the next index FETCHes: one at a time, or up to the window while pipelining.
void ImapSession::sendIndexFetch(qint64)
{
    const int window = m_options.pipelining ? qMax(1, m_options.window) : 1;
    while (!isEnded() && m_indexOutstanding < window && m_nextIndex <= m_count) {
        const qint64 n = m_nextIndex++;
        ++m_indexOutstanding;
        send(Index, {"fetch " + QByteArray::number(n) + " (flags rfc822.header rfc822.size)", false, {},
                     [this, n](TaggedCommand::Outcome outcome, const ImapResponse &tagged) {
                         indexAnswered(n, outcome, tagged);
                     }});
    }
}

void ImapSession::indexAnswered(qint64 number, TaggedCommand::Outcome outcome, const ImapResponse &tagged)
{
    if (outcome == TaggedCommand::Outcome::Lost)
        return;
    --m_indexOutstanding;
    if (outcome == TaggedCommand::Outcome::Bad) {
        m_nextIndex = m_count + 1; // a command the server cannot read: the rest would be refused as well
        emit commandRefused(serverText(tagged));
    } else if (outcome == TaggedCommand::Outcome::No) {
        emit commandRefused(serverText(tagged));
    }
    if (m_nextIndex <= m_count) {
        emit status(indexingText(m_nextIndex));
        sendIndexFetch(number);
        return;
    }
    if (m_indexOutstanding == 0)
        finishIndex();
}

void ImapSession::finishIndex()
{
    if (m_logoutSent)
        return;
    m_indexed = true;
    emit status(QString());
    goIdle();
    emit indexFinished(m_count);
}

void ImapSession::fetchAppended()
{
    QList<qint64> numbers = m_needHeader.values();
    m_needHeader.clear();
    std::sort(numbers.begin(), numbers.end());
    auto left = std::make_shared<int>(int(numbers.size()));
    for (qint64 n : numbers)
        send(Index, {"fetch " + QByteArray::number(n) + " (flags rfc822.header rfc822.size)", false, {},
                     [this, left](TaggedCommand::Outcome outcome, const ImapResponse &) {
                         if (outcome == TaggedCommand::Outcome::Lost || --*left > 0)
                             return;
                         emit rowsChanged();
                         goIdle();
                     }});
}

int ImapSession::rowOf(qint64 number) const
{
    const QString n = QString::number(number);
    if (number < m_cells.RowCount() && m_cells.Cell(NumberColumn, int(number)) == n)
        return int(number);
    for (int r = 1; r < m_cells.RowCount(); ++r)
        if (m_cells.Cell(NumberColumn, r) == n)
            return r;
    return 0;
}

void ImapSession::applyFetch(const ImapResponse &response)
{
    const qint64 number = response.number();
    if (const ImapValue *body = response.fetchItem("RFC822"); body && m_retrieving == number && m_file
                                                              && body->type() == ImapValue::Type::Literal)
        m_file->write(body->text()); // a literal too small for the sink (an empty message)
    const int row = rowOf(number);
    if (row == 0)
        return;
    if (const ImapValue *flags = response.fetchItem("FLAGS"))
        m_cells.SetCell(FlagsColumn, row, ImapFlagsCell(*flags, m_cells.Cell(FlagsColumn, row)));
    if (const ImapValue *size = response.fetchItem("RFC822.SIZE"))
        m_cells.SetCell(SizeColumn, row, QString::fromLatin1(size->text()));
    if (const ImapValue *header = response.fetchItem("RFC822.HEADER")) {
        const QStringList cells = ImapHeaderCells(header->text());
        for (int c = 0; c < 3; ++c)
            m_cells.SetCell(DateColumn + c, row, cells[c]);
    }
}

void ImapSession::removeMessage(qint64 number)
{
    if (number > m_count)
        return;
    // Row by row, so that the selection of the other rows stays where it was.
    if (const int row = rowOf(number); row > 0 && m_cells.RowCount() > 2)
        m_cells.RemoveRow(row);
    else if (row > 0)
        m_cells.SetRow(row, QStringList(m_cells.ColCount()));
    for (int r = 1; r < m_cells.RowCount(); ++r) {
        bool ok = false;
        const qint64 n = m_cells.Cell(NumberColumn, r).toLongLong(&ok);
        if (ok && n > number)
            m_cells.SetCell(NumberColumn, r, QString::number(n - 1));
    }
    --m_count;
    // What is still to be sent names the messages as they are now.
    const auto shift = [number](qint64 n) { return n > number ? n - 1 : n; };
    bool dropped = followExpunge(m_storeNumbers, number, m_storeNext) >= 0;
    for (QueuedStore &q : m_storeQueue)
        dropped = followExpunge(q.numbers, number) >= 0 || dropped;
    if (dropped)
        emit status(goneText(number));
    QSet<qint64> need;
    for (qint64 n : std::as_const(m_needHeader))
        if (n != number)
            need.insert(shift(n));
    m_needHeader = need;
    if (number < m_nextIndex)
        --m_nextIndex;
    if (m_retrieving > number)
        --m_retrieving;
    emit messageExpunged(number);
    emit rowsChanged();
}

qsizetype ImapSession::followExpunge(QList<qint64> &numbers, qint64 expunged, qsizetype from)
{
    qsizetype dropped = -1;
    for (qsizetype i = numbers.size() - 1; i >= qMax<qsizetype>(0, from); --i) {
        if (numbers[i] == expunged) {
            numbers.removeAt(i);
            dropped = i;
        } else if (numbers[i] > expunged) {
            --numbers[i];
        }
    }
    return dropped;
}

QString ImapSession::goneText(qint64 number)
{
    return numbered(ImapStr::MessageGone, number);
}

void ImapSession::extendTo(qint64 count)
{
    if (count <= m_count)
        return;
    if (m_count == 0)
        m_cells.SetRowCount(1);
    std::vector<QStringList> rows;
    for (qint64 k = m_count + 1; k <= count; ++k) {
        rows.push_back({QString::number(k), QString(), FlagString::initial(), QString(), QString(), QString()});
        if (m_indexed)
            m_needHeader.insert(k);
    }
    m_cells.AppendRows(std::move(rows));
    m_count = int(qMin<qint64>(count, INT_MAX));
    emit rowsChanged();
    if (m_indexed && isIdle())
        goIdle(); // fetches the new rows, then idles again
}

// --- reading

bool ImapSession::retrieve(qint64 number, const QString &path)
{
    if (!isIdle() || number < 1 || number > m_count)
        return false;
    auto file = std::make_unique<CountingFile>(path, [this](qint64 written) {
        if (m_literalSize > 0)
            emit retrieveProgress(int(qMin<qint64>(100, written * 100 / m_literalSize)));
    });
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    m_file = std::move(file);
    m_retrieving = number;
    m_retrievePath = path;
    m_literalSize = 0;
    emit status(numbered(ImapStr::GettingMessage, number));
    send(Fetch, {"fetch " + QByteArray::number(number) + " rfc822", false, {},
                 [this](TaggedCommand::Outcome outcome, const ImapResponse &tagged) {
                     if (outcome == TaggedCommand::Outcome::Lost)
                         return;
                     if (outcome != TaggedCommand::Outcome::Ok) {
                         emit commandRefused(serverText(tagged));
                         endRetrieve(false);
                     } else if (m_file && m_file->size() == 0 && m_literalSize == 0) {
                         emit showText(Strings::text(Pop3Str::AlreadyDeleted)); // OK without the message
                         endRetrieve(false);
                     } else {
                         endRetrieve(true);
                     }
                 }});
    return true;
}

void ImapSession::endRetrieve(bool ok)
{
    const qint64 number = std::exchange(m_retrieving, 0);
    if (m_file)
        m_file->close();
    m_file.reset();
    if (!ok)
        QFile::remove(m_retrievePath);
    if (!isEnded()) {
        if (ok) {
            if (const int row = rowOf(number))
                m_cells.SetCell(FlagsColumn, row, FlagString::with(m_cells.Cell(FlagsColumn, row), FlagString::Read, true));
            emit status(QString());
        }
        goIdle();
    }
    if (ok)
        emit retrieved(number, m_retrievePath);
    else
        emit retrieveFailed(number);
}

// --- flags, expunge, check, logout

bool ImapSession::store(const QList<qint64> &numbers, const QByteArray &flags)
{
    if (!m_loggedIn || !m_indexed || isEnded() || m_logoutSent || numbers.isEmpty() || flags.isEmpty())
        return false;
    if (!isIdle()) {
        m_storeQueue.append({numbers, flags}); // after what runs now, its numbers kept true meanwhile
        return true;
    }
    startStore(numbers, flags);
    return true;
}

void ImapSession::startStore(const QList<qint64> &numbers, const QByteArray &flags)
{
    m_storeNumbers = numbers;
    m_storeFlags = flags;
    m_storeNext = 0;
    m_storeOutstanding = 0;
    m_storeFailed = false;
    sendStore();
}

void ImapSession::sendStore()
{
    const int window = m_options.pipelining ? qMax(1, m_options.window) : 1;
    while (!isEnded() && !m_storeFailed && m_storeOutstanding < window && m_storeNext < m_storeNumbers.size()) {
        const qint64 n = m_storeNumbers[m_storeNext++];
        ++m_storeOutstanding;
        emit status(numbered(ImapStr::StoringFlags, n));
        send(Store, {"store " + QByteArray::number(n) + m_storeFlags, false, {},
                     [this](TaggedCommand::Outcome outcome, const ImapResponse &tagged) {
                         if (outcome == TaggedCommand::Outcome::Lost)
                             return;
                         --m_storeOutstanding;
                         if (outcome != TaggedCommand::Outcome::Ok && !m_storeFailed) {
                             m_storeFailed = true;
                             emit status(serverText(tagged));
                             emit commandRefused(serverText(tagged));
                         }
                         sendStore();
                         if (m_storeOutstanding > 0 || (!m_storeFailed && m_storeNext < m_storeNumbers.size()))
                             return;
                         if (!m_storeFailed)
                             emit status(Strings::text(ImapStr::Done));
                         m_storeNumbers.clear();
                         m_storeNext = 0;
                         goIdle();
                         emit storeDone();
                     }});
    }
}

bool ImapSession::expunge()
{
    if (!isIdle())
        return false;
    emit status(Strings::text(ImapStr::Expunging));
    send(Simple, {"expunge", false, {}, [this](TaggedCommand::Outcome outcome, const ImapResponse &tagged) {
                      if (outcome == TaggedCommand::Outcome::Lost)
                          return;
                      if (outcome == TaggedCommand::Outcome::Ok) {
                          emit status(Strings::text(ImapStr::Done));
                      } else {
                          emit status(serverText(tagged));
                          emit commandRefused(serverText(tagged));
                      }
                      goIdle();
                      emit expunged();
                  }});
    return true;
}

bool ImapSession::check()
{
    if (!isIdle())
        return false;
    send(Check, {"check", false, {}, [this](TaggedCommand::Outcome outcome, const ImapResponse &tagged) {
                     if (outcome == TaggedCommand::Outcome::Lost)
                         return;
                     goIdle();
                     if (outcome == TaggedCommand::Outcome::Ok)
                         emit recent(m_recent);
                     else
                         emit commandRefused(serverText(tagged));
                 }});
    return true;
}

void ImapSession::logout()
{
    if (isEnded() || !isRunning())
        return;
    if (!isOpen() || m_logoutSent) {
        finish();
        return;
    }
    m_logoutSent = true;
    send(Logout, {"logout", false, {}, [this](TaggedCommand::Outcome outcome, const ImapResponse &) {
                      if (outcome != TaggedCommand::Outcome::Lost && !isEnded()) {
                          emit status(Strings::text(ImapStr::Done));
                          finish();
                      }
                  }});
}

} // namespace ondrel
