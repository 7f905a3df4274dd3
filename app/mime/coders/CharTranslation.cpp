#include "mime/coders/CharTranslation.h"

#include "platform/IniFile.h"
#include "core/config/Settings.h"

#include <array>

namespace ondrel {

namespace {

const QString Section = QStringLiteral("Character_Translations");

// Replacement bytes for the codes 127-255, read once per call.
std::array<QByteArray, 129> readTable(const IniFile *ini)
{
    std::array<QByteArray, 129> table;
    QString fallback = QStringLiteral("?");
    if (ini)
        fallback = ini->value(Section, QStringLiteral("else"), fallback).left(4);
    for (int code = 127; code <= 255; ++code) {
        QString value = fallback;
        if (ini)
            value = ini->value(Section, QString::number(code), fallback).left(5);
        table[code - 127] = value.toLatin1();
    }
    return table;
}

} // namespace

void TranslateHighCharacters(QList<QByteArray> &lines)
{
    TranslateHighCharacters(lines, settings().UserIni.get());
}

void TranslateHighCharacters(QList<QByteArray> &lines, const IniFile *ini)
{
    if (!HasHighCharacters(lines))
        return;
    const auto table = readTable(ini);
    for (QByteArray &line : lines) {
        bool high = false;
        for (const char c : std::as_const(line))
            if (quint8(c) > 126) {
                high = true;
                break;
            }
        if (!high)
            continue;
        QByteArray result;
        result.reserve(line.size() + 16);
        for (const char c : std::as_const(line)) {
            const auto u = quint8(c);
            if (u > 126)
                result.append(table[u - 127]);
            else
                result.append(c);
        }
        line = std::move(result);
    }
}

bool HasHighCharacters(const QList<QByteArray> &lines, QByteArrayView extra)
{
    auto high = [](QByteArrayView text) {
        for (const char c : text)
            if (quint8(c) > 126)
                return true;
        return false;
    };
    for (const QByteArray &line : lines)
        if (high(line))
            return true;
    return high(extra);
}

} // namespace ondrel
