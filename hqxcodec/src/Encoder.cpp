#include "Encoder.h"

#include "Alphabet.h"
#include "Crc16.h"
#include "ForkNames.h"
#include "InputFile.h"
#include "OutputFile.h"
#include "TypeTable.h"

#include <cerrno>
#include <memory>
#include <sys/stat.h>

namespace hqx {

namespace {

constexpr std::uint8_t marker = 0x90;
constexpr unsigned maxRun = 255;
constexpr std::size_t rawChunk = 48 * 1024; // a multiple of 3
constexpr std::size_t textChunk = 128 * 1024;
constexpr int lineLength = 64;
constexpr std::size_t readBlock = 256 * 1024;
constexpr char introLine[] = "(This file must be converted with BinHex 4.0)";

void putBigEndian32(std::vector<std::uint8_t> &v, std::uint32_t x)
{
    v.push_back(std::uint8_t(x >> 24));
    v.push_back(std::uint8_t(x >> 16));
    v.push_back(std::uint8_t(x >> 8));
    v.push_back(std::uint8_t(x));
}

void putCrc(Encoder &enc, const Crc16 &crc)
{
    const std::uint8_t b[2] = {std::uint8_t(crc.value() >> 8), std::uint8_t(crc.value())};
    enc.put(b, 2);
}

// Feeds a fork of exactly `size` bytes and its CRC; false when the file cannot supply them.
bool putFork(Encoder &enc, InputFile *file, std::uint64_t size)
{
    Crc16 crc;
    if (size > 0) {
        auto block = std::make_unique<std::uint8_t[]>(readBlock);
        while (size > 0) {
            const std::size_t want = size < readBlock ? std::size_t(size) : readBlock;
            if (!file->readExactly(block.get(), want))
                return false;
            crc.update(block.get(), want);
            enc.put(block.get(), want);
            size -= want;
        }
    }
    putCrc(enc, crc);
    return true;
}

} // namespace

Encoder::Encoder(OutputFile &out) : m_out(out)
{
    m_raw.reserve(rawChunk + 8);
    m_text.reserve(textChunk + 2 * lineLength);
}

bool Encoder::begin()
{
    m_text += introLine;
    m_text += "\r\n\r\n:";
    m_column = 1;
    return flushText();
}

void Encoder::emitRaw(std::uint8_t b)
{
    m_raw.push_back(b);
    if (m_raw.size() >= rawChunk)
        encodeGroups(false);
}

void Encoder::flushRun()
{
    if (m_runByte < 0)
        return;
    const auto b = std::uint8_t(m_runByte);
    if (b == marker) {
        // A literal marker is 0x90 0x00; its repetitions follow as a run.
        emitRaw(marker);
        emitRaw(0);
        if (m_runLength >= 2) {
            emitRaw(marker);
            emitRaw(m_runLength == 2 ? 0 : std::uint8_t(m_runLength));
        }
    } else if (m_runLength <= 2) {
        for (unsigned i = 0; i < m_runLength; ++i)
            emitRaw(b);
    } else {
        emitRaw(b);
        emitRaw(marker);
        emitRaw(std::uint8_t(m_runLength));
    }
    m_runByte = -1;
    m_runLength = 0;
}

void Encoder::put(const std::uint8_t *p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (int(p[i]) == m_runByte && m_runLength < maxRun) {
            ++m_runLength;
            continue;
        }
        flushRun();
        m_runByte = p[i];
        m_runLength = 1;
    }
}

void Encoder::emitChar(char c)
{
    if (m_column == lineLength) {
        m_text += "\r\n";
        m_column = 0;
    }
    m_text += c;
    ++m_column;
}

void Encoder::encodeGroups(bool final)
{
    const std::size_t whole = m_raw.size() / 3 * 3;
    const std::uint8_t *r = m_raw.data();
    for (std::size_t i = 0; i < whole; i += 3) {
        const unsigned v = unsigned(r[i]) << 16 | unsigned(r[i + 1]) << 8 | r[i + 2];
        emitChar(alphabet[v >> 18]);
        emitChar(alphabet[(v >> 12) & 63]);
        emitChar(alphabet[(v >> 6) & 63]);
        emitChar(alphabet[v & 63]);
        if (m_text.size() >= textChunk)
            flushText();
    }
    const std::size_t rest = m_raw.size() - whole;
    if (final && rest > 0) {
        // The last group is padded with zero bits; only characters that carry data bits are written.
        const unsigned v = unsigned(r[whole]) << 16 | (rest == 2 ? unsigned(r[whole + 1]) << 8 : 0u);
        emitChar(alphabet[v >> 18]);
        emitChar(alphabet[(v >> 12) & 63]);
        if (rest == 2)
            emitChar(alphabet[(v >> 6) & 63]);
        m_raw.clear();
    } else {
        m_raw.erase(m_raw.begin(), m_raw.begin() + std::ptrdiff_t(whole));
    }
}

bool Encoder::flushText()
{
    const bool ok = m_out.write(m_text.data(), m_text.size());
    m_text.clear();
    return ok;
}

bool Encoder::finish()
{
    flushRun();
    encodeGroups(true);
    emitChar(':');
    m_text += "\r\n\r\n";
    return flushText();
}

bool encodeFile(const std::string &in, const std::string &out)
{
    InputFile data;
    if (!data.open(in))
        return false;

    // The resource fork is optional, but one that exists and cannot be read is an error.
    InputFile resource;
    bool hasResource = false;
    const std::string rsrPath = in + ".rsr";
    struct stat st;
    if (::stat(rsrPath.c_str(), &st) == 0) {
        if (!resource.open(rsrPath))
            return false;
        hasResource = true;
    } else if (errno != ENOENT && errno != ENOTDIR) {
        return false;
    }

    const std::uint64_t dataLength = data.size();
    const std::uint64_t resourceLength = hasResource ? resource.size() : 0;
    // Both lengths must fit the header's 32-bit fields.
    if (dataLength > 0xFFFFFFFFu || resourceLength > 0xFFFFFFFFu)
        return false;
    if (dataLength == 0 && resourceLength == 0)
        return false;

    OutputFile file;
    if (!file.create(out))
        return false;
    Encoder enc(file);
    if (!enc.begin())
        return false;

    const std::string name = headerName(in);
    const MacTypes types = lookupMacTypes(fileNameOf(in));
    std::vector<std::uint8_t> header;
    header.push_back(std::uint8_t(name.size()));
    header.insert(header.end(), name.begin(), name.end());
    header.push_back(0); // version
    header.insert(header.end(), types.type.begin(), types.type.end());
    header.insert(header.end(), types.creator.begin(), types.creator.end());
    header.push_back(0); // flags
    header.push_back(0);
    putBigEndian32(header, std::uint32_t(dataLength));
    putBigEndian32(header, std::uint32_t(resourceLength));
    Crc16 headerCrc;
    headerCrc.update(header.data(), header.size());
    enc.put(header.data(), header.size());
    putCrc(enc, headerCrc);

    if (!putFork(enc, &data, dataLength) || !putFork(enc, &resource, resourceLength))
        return false;
    return enc.finish() && file.commit();
}

} // namespace hqx
