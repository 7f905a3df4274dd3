#include "mime/crypt/TEncryption.h"

#include "mime/coders/Base64.h"
#include "mime/coders/CoderFiles.h"
#include "mime/coders/CoderProgress.h"
#include "mime/coders/LineReader.h"
#include "mime/crypt/Des.h"
#include "platform/RegularFile.h"
#include "core/config/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace ondrel {

namespace {

const char kSection[] = "mime";
const char kKeyName[] = "cryptkey";

// A new file beside near named stem + "." + three random digits; created
// exclusively (0600) so that no existing file is ever overwritten. With keep,
// the new file stays open in it for writing.
QString createTemporary(const QString &stem, const QString &near, QFile *keep = nullptr)
{
    const QString dir = QFileInfo(near).absolutePath();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString path = QStringLiteral("%1/%2.%3").arg(dir, stem).arg(QRandomGenerator::global()->bounded(1000), 3, 10,
                                                                               QLatin1Char('0'));
        QFile own;
        QFile &f = keep ? *keep : own;
        f.setFileName(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return path;
        if (!QFileInfo::exists(path))
            return {};
    }
    return {};
}

// The deciphered bytes of a line of hexadecimal text (other characters skipped, trailing zero bytes dropped).
QByteArray decipherHex(const Des &des, QByteArrayView hexLine)
{
    // Characters other than hexadecimal digits are skipped.
    QByteArray bytes = QByteArray::fromHex(QByteArray(hexLine.data(), hexLine.size()));
    bytes.append((8 - bytes.size() % 8) % 8, '\0');
    des.cryptBlocks(reinterpret_cast<const std::uint8_t *>(bytes.constData()), reinterpret_cast<std::uint8_t *>(bytes.data()),
                    std::size_t(bytes.size() / 8), true);
    while (!bytes.isEmpty() && bytes.endsWith('\0'))
        bytes.chop(1);
    return bytes;
}

QString temporaryStem(const QString &input)
{
    QString name = QFileInfo(input).fileName();
    if (name.size() > 4)
        name.chop(4);
    return name.isEmpty() ? QStringLiteral("crypt") : name;
}

} // namespace

QString BuiltInCryptKey() { return QStringLiteral("Ondrel40"); }

QString DefaultCryptKey()
{
    const Settings &s = settings();
    if (s.UserIni) {
        const QString key = s.UserIni->value(QLatin1String(kSection), QLatin1String(kKeyName), BuiltInCryptKey());
        if (!key.isEmpty())
            return key;
    }
    return BuiltInCryptKey();
}

QString EncryptingMessageCaption() { return QStringLiteral("Encrypting message. Bytes processed:"); }
QString DecryptingMessageCaption() { return QStringLiteral("Decrypting message. Bytes processed:"); }

std::array<std::uint8_t, 8> TEncryption::keyBytes(const QString &password)
{
    const QString text = (password.isEmpty() ? DefaultCryptKey() : password).left(8);
    // Characters of Latin-1 are one byte each; other text keys by its UTF-8 bytes.
    bool latin1 = true;
    for (QChar c : text)
        latin1 = latin1 && c.unicode() < 256;
    const QByteArray bytes = latin1 ? text.toLatin1() : text.toUtf8();
    std::array<std::uint8_t, 8> key{};
    for (int i = 0; i < 8 && i < bytes.size(); ++i)
        key[i] = std::uint8_t(bytes[i]);
    return key;
}

QByteArray TEncryption::cipherText(QByteArrayView text) const
{
    QByteArray buf(text.data(), text.size());
    const qsizetype padded = (buf.size() + 7) / 8 * 8;
    buf.append(padded - buf.size(), '\0');
    Des(keyBytes(Key)).cryptBlocks(reinterpret_cast<const std::uint8_t *>(buf.constData()),
                                   reinterpret_cast<std::uint8_t *>(buf.data()), std::size_t(buf.size() / 8), Action == 1);
    return buf;
}

QByteArray TEncryption::toHex(QByteArrayView bytes) { return QByteArray(bytes.data(), bytes.size()).toHex().toUpper(); }

QByteArray TEncryption::encipherLine(QByteArrayView line) const
{
    TEncryption e = *this;
    e.Action = 0;
    return toHex(e.cipherText(line));
}

QByteArray TEncryption::decipherLine(QByteArrayView hexLine) const { return decipherHex(Des(keyBytes(Key)), hexLine); }

bool TEncryption::EncipherFile(Progress *progress)
{
    if (IsSameFile(InputFile, OutputFile))
        return false;
    const QString temp = createTemporary(temporaryStem(InputFile), OutputFile);
    if (temp.isEmpty())
        return false;
    bool ok = Base64EncodeFile(InputFile, temp);
    if (ok) {
        Action = 0;
        const Des des(keyBytes(Key));
        ondrel::InputFile in(temp);
        ondrel::OutputFile out(OutputFile);
        ok = in.open() && out.open(in);
        if (ok) {
            ProgressMeter meter(progress, in.size());
            LineReader reader(in.device());
            QByteArray line, block;
            qint64 seen = 0;
            while (ok && reader.readLine(line)) {
                meter.advance(reader.consumed() - seen);
                seen = reader.consumed();
                block = line;
                block.append((8 - block.size() % 8) % 8, '\0');
                des.cryptBlocks(reinterpret_cast<const std::uint8_t *>(block.constData()),
                                reinterpret_cast<std::uint8_t *>(block.data()), std::size_t(block.size() / 8), false);
                ok = out.write(toHex(block) + "\r\n");
            }
            ok = ok && !reader.failed() && out.commit();
        }
    }
    QFile::remove(temp);
    return ok;
}

bool TEncryption::DecipherFile(Progress *progress)
{
    QFile out;
    const QString temp = createTemporary(temporaryStem(InputFile), OutputFile, &out);
    if (temp.isEmpty())
        return false;
    Action = 1;
    const Des des(keyBytes(Key));
    bool ok;
    {
        ondrel::InputFile in(InputFile);
        ok = in.open() && !in.isFile(OutputFile);
        if (ok) {
            ProgressMeter meter(progress, in.size());
            LineReader reader(in.device());
            QByteArray line;
            qint64 seen = 0;
            while (ok && reader.readLine(line)) {
                meter.advance(reader.consumed() - seen);
                seen = reader.consumed();
                ok = out.write(decipherHex(des, line) + "\r\n") >= 0;
            }
            ok = ok && !reader.failed() && out.flush();
        }
    }
    out.close();
    ok = ok && Base64DecodeFile(temp, OutputFile);
    QFile::remove(temp);
    return ok;
}

} // namespace ondrel
