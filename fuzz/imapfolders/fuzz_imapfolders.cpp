// Fuzzes the remote folder logic. The input is a server's reply: it is framed into
// responses (stopping at the first framing error), every response is read as a folder,
// a namespace and a search result, and the folder box is built under two prefixes.
// Checks: the box starts with INBOX and holds no name twice, the menus hold at most 51
// items, every box item maps to a name that a command can carry without a line break,
// a valid modified UTF-7 name decodes and encodes back to its bytes, and any text
// (the input read as UTF-8) encodes to 7-bit bytes that decode back to it.

#include "core/framing/ImapResponseFramer.h"
#include "servers/imap/ImapFolders.h"
#include "servers/imap/ImapNames.h"
#include "servers/imap/ImapSearch.h"

#include <QSet>

#include <cstdio>
#include <cstdlib>

using namespace ondrel;

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

void checkCommand(const TaggedCommand &cmd)
{
    check(!cmd.text.contains('\r') && !cmd.text.contains('\n'), "line break in a command line");
    for (const auto &l : cmd.literals)
        check(!l.after.contains('\r') && !l.after.contains('\n'), "line break after a literal");
}

void checkName(const ImapName &n)
{
    if (n.valid)
        check(ImapNames::encode(n.text) == n.wire, "valid name does not encode back");
}

void checkBox(const QList<ImapResponse> &all, const QByteArray &prefix)
{
    const ImapFolderList list = ImapFolderList::build(all, prefix);
    const QStringList items = list.items();
    check(!items.isEmpty() && items.first() == QLatin1String("INBOX"), "box does not start with INBOX");
    check(QSet<QString>(items.begin(), items.end()).size() == items.size(), "a name twice in the box");
    check(list.menuItems().size() <= ImapFolderList::MenuItems, "menu longer than 51");
    for (const QString &item : items) {
        ImapCommandBuilder b;
        b.atom("select ").name(list.wireName(item));
        checkCommand(b.command());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));

    QList<ImapResponse> all;
    ImapResponseFramer framer(64 << 10, 16);
    QByteArray rest = input;
    while (all.size() < 4096 && framer.feed(rest) == FrameResult::Complete) {
        all.append(framer.response());
        framer.reset();
    }
    for (const ImapResponse &r : all) {
        if (const auto f = ImapFolders::parseFolder(r))
            checkName(f->name);
        if (const auto ns = ImapFolders::parsePersonalNamespaces(r))
            for (const ImapNamespace &n : *ns)
                checkName(n.prefix);
    }
    const QStringList found = ImapSearch::foundList(all);
    check(!found.isEmpty(), "empty search result");
    checkBox(all, QByteArray());
    checkBox(all, QByteArray("~/mail/"));

    // Names: the raw bytes as the server's, the input as the user's text.
    checkName(ImapNames::fromWire(input));
    const QString text = QString::fromUtf8(input);
    const QByteArray wire = ImapNames::encode(text);
    check(ImapNames::quotable(wire), "encoded name not 7-bit");
    bool ok = false;
    check(ImapNames::decode(wire, &ok) == text && ok, "text does not survive encoding");
    ImapCommandBuilder b;
    b.atom("rename ").name(input).atom(" ").name(wire);
    checkCommand(b.command());
    checkCommand(ImapSearch::command(ImapSearch::build(int(size % 4), int(size % 9), text)));
    return 0;
}
