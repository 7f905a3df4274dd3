#include "MimeFixtures.h"
#include "PeerTool.h"
#include "TestMain.h"

#include "mime/coders/BinHexBinding.h"
#include "mime/structure/DecodePart.h"
#include "mime/structure/ParseMimeStructure.h"
#include "core/config/Settings.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace ondrel;
using namespace ondrel::test;

namespace {

// Python's email package lists the same parts: the leaves of the multipart tree
// (message/rfc822 parts are leaves; a top-level message/rfc822 is replaced by the
// enclosed message), each with its decoded payload; "regen" prints a message as
// Python's generator writes it.
const char kPythonParts[] = R"PY(
import base64, email, json, sys, unicodedata
from email import policy
from email.header import decode_header, make_header
from email.utils import collapse_rfc2231_value

def safe(name):
    name = name.replace('\\', '/').rsplit('/', 1)[-1]
    name = ''.join(c for c in name if ord(c) >= 0x20 and ord(c) != 0x7f and unicodedata.category(c) != 'Cc').strip()
    return '' if name in ('.', '..') else name

def param(m, key):
    v = m.get_param(key)
    if v is None:
        return ''
    v = collapse_rfc2231_value(v)
    if '=?' in v:
        v = str(make_header(decode_header(v)))
    return v

def leaves(m, depth):
    if m.get_content_maintype() == 'multipart' and isinstance(m.get_payload(), list) and depth < 32:
        for p in m.get_payload():
            yield from leaves(p, depth + 1)
    else:
        yield m

def b64(data):
    return base64.b64encode(data or b'').decode()

if sys.argv[1] == 'regen':
    print(b64(email.message_from_binary_file(open(sys.argv[2], 'rb'), policy=policy.compat32).as_bytes()))
    sys.exit(0)

msg = email.message_from_binary_file(open(sys.argv[2], 'rb'), policy=policy.compat32)
top = msg
if msg.get_content_maintype() == 'message' and isinstance(msg.get_payload(), list):
    top = msg.get_payload(0)
out = []
for p in leaves(top, 1):
    rfc822 = p.get_content_type() == 'message/rfc822'
    # compat32 keeps a folded value as written ("\r\n base64") and then does not decode:
    # give its decoders the unfolded value, as RFC 5322 reads it.
    cte = ' '.join((p.get('Content-Transfer-Encoding') or '').split())
    if p.get('Content-Transfer-Encoding') is not None and cte != p.get('Content-Transfer-Encoding').rstrip(' \t'):
        p.replace_header('Content-Transfer-Encoding', cte)
    payload = p.get_payload(0).as_bytes() if rfc822 else p.get_payload(decode=True)
    out.append({
        'type': p.get_content_maintype(), 'subtype': p.get_content_subtype(),
        'cte': p.get('Content-Transfer-Encoding') or '',
        'name': safe(param(p, 'name')), 'charset': param(p, 'charset'),
        'cid': p.get('Content-ID') or '', 'description': p.get('Content-Description') or '',
        'rfc822': rfc822, 'payload': b64(payload),
    })
print(json.dumps(out))
)PY";

QByteArray normalizedText(QByteArray text)
{
    text.replace("\r\n", "\n");
    while (text.endsWith('\n'))
        text.chop(1);
    return text;
}

} // namespace

class TestMimeCorpus : public QObject {
    Q_OBJECT
private slots:
    void agreesWithPythonEmail_data();
    void agreesWithPythonEmail();
};

void TestMimeCorpus::agreesWithPythonEmail_data()
{
    QTest::addColumn<QString>("file");
    const QDir data(QStringLiteral(ONDREL_TEST_DATA_DIR));
    const QStringList files = data.entryList({"*.eml"}, QDir::Files, QDir::Name);
    QVERIFY(files.size() >= 10);
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << data.filePath(f);
}

void TestMimeCorpus::agreesWithPythonEmail()
{
    QFETCH(QString, file);
    REQUIRE_PEER("python3");
    resetSettings();
    const PeerResult py = runPython(QString::fromUtf8(kPythonParts), {QStringLiteral("parts"), file});
    QVERIFY2(py.ran && py.exitCode == 0, py.err.constData());
    const QJsonArray expected = QJsonDocument::fromJson(py.out).array();

    tmime info;
    QCOMPARE(ParseMimeStructure(file, info), MimeParse::Mime);
    QCOMPARE(info.Count, int(expected.size()));
    QTemporaryDir tmp;
    for (int k = 1; k <= info.Count; ++k) {
        const trecmime &p = info.Parts[k - 1];
        const QJsonObject e = expected[k - 1].toObject();
        const QString where = QStringLiteral("part %1").arg(k);
        QVERIFY2(p.MType == e["type"].toString().toUpper(), qPrintable(where + " type " + p.MType));
        QVERIFY2(p.Subtype == e["subtype"].toString().toUpper(), qPrintable(where + " subtype " + p.Subtype));
        const bool binhex = p.Subtype == QLatin1String("MAC-BINHEX40");
        if (!binhex) {
            const QString cte = e["cte"].toString().toUpper();
            QVERIFY2(p.Encoding == (cte.isEmpty() ? QStringLiteral("7BIT") : cte), qPrintable(where + " encoding " + p.Encoding));
        }
        QVERIFY2(p.Name == e["name"].toString(), qPrintable(where + " name " + p.Name));
        if (p.MType == QLatin1String("TEXT") && !e["charset"].toString().isEmpty())
            QVERIFY2(p.Charset.compare(e["charset"].toString(), Qt::CaseInsensitive) == 0, qPrintable(where + " charset"));
        QVERIFY2(p.ContentId == e["cid"].toString(), qPrintable(where + " content id " + p.ContentId));
        if (!e["description"].toString().isEmpty())
            QVERIFY2(p.Description == e["description"].toString(), qPrintable(where + " description " + p.Description));

        const QString decoded = DecodePart(info, file, k, tmp.path(), QStringLiteral("C"));
        if (binhex && !BinHexAvailable())
            continue;
        QVERIFY2(!decoded.isEmpty(), qPrintable(where + " not decoded"));
        const QByteArray ours = readFile(decoded);
        QByteArray theirs = QByteArray::fromBase64(e["payload"].toString().toLatin1());
        if (binhex) {
            // Python leaves BinHex coded: hexbin decodes its payload for the comparison.
            REQUIRE_PEER("hexbin");
            QTemporaryDir hb;
            writeFile(hb.filePath("part.hqx"), theirs);
            const PeerResult r = runPeer(QStringLiteral("hexbin"), {QStringLiteral("-d"), QStringLiteral("part.hqx")}, {},
                                         hb.path());
            QVERIFY(r.ran && r.exitCode == 0);
            const QStringList made = QDir(hb.path()).entryList({"*.data"}, QDir::Files);
            QCOMPARE(made.size(), 1);
            QVERIFY2(ours == readFile(hb.filePath(made.first())), qPrintable(where + " BinHex data differs"));
        } else if (e["rfc822"].toBool()) {
            const PeerResult regen = runPython(QString::fromUtf8(kPythonParts), {QStringLiteral("regen"), decoded});
            QVERIFY(regen.ran && regen.exitCode == 0);
            QCOMPARE(normalizedText(QByteArray::fromBase64(regen.out.trimmed())), normalizedText(theirs));
        } else if (p.Encoding == QLatin1String("BASE64") || p.Encoding == QLatin1String("X-UUENCODE")) {
            QVERIFY2(ours == theirs, qPrintable(where + " decoded bytes differ"));
        } else {
            // Text: we end every line with CR LF, Python keeps the file's line ends and drops the last.
            QCOMPARE(normalizedText(ours), normalizedText(theirs));
        }
    }
}

ONDREL_TEST_CLASS(TestMimeCorpus)
#include "tst_mimecorpus.moc"
