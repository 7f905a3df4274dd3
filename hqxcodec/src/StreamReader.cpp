#include "StreamReader.h"

#include "ForkNames.h"

#include <algorithm>
#include <string_view>

namespace hqx {

namespace {

constexpr std::size_t fixedHeaderBytes = 19; // version, type, creator, flags, two lengths

std::uint32_t bigEndian32(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

} // namespace

StreamReader::StreamReader(std::string dataPath) : m_dataPath(std::move(dataPath)) {}

bool StreamReader::fail()
{
    m_state = State::Failed;
    return false;
}

// Collects the two CRC bytes of a section; true when both are there and match.
bool StreamReader::takeCrc(std::uint8_t b)
{
    m_crcBytes[m_crcHave++] = b;
    if (m_crcHave < 2)
        return false;
    m_crcHave = 0;
    return (std::uint16_t(m_crcBytes[0] << 8 | m_crcBytes[1])) == m_crc.value() || fail();
}

bool StreamReader::headerDone()
{
    const std::uint8_t *fixed = m_header.data() + m_header.size() - fixedHeaderBytes;
    m_dataLength = bigEndian32(fixed + 11);
    m_resourceLength = bigEndian32(fixed + 15);
    // The data file is made even for an empty data fork, so that success always
    // leaves the named output holding the data fork.
    if (!m_data.create(m_dataPath))
        return fail();
    m_crc = Crc16();
    m_remaining = m_dataLength;
    m_state = State::Data;
    return true;
}

bool StreamReader::startResource()
{
    m_crc = Crc16();
    m_remaining = m_resourceLength;
    m_state = State::Resource;
    if (m_resourceLength == 0)
        return true;
    const std::string_view name(reinterpret_cast<const char *>(m_header.data() + 1), m_header[0]);
    return m_resource.create(resourcePath(name, m_dataPath)) || fail();
}

bool StreamReader::feed(const std::uint8_t *p, std::size_t n)
{
    const std::uint8_t *end = p + n;
    while (p < end || m_state == State::Data || m_state == State::Resource) {
        switch (m_state) {
        case State::NameLength:
            if (*p < 1 || *p > 62)
                return fail();
            m_headerSize = 1 + std::size_t(*p) + fixedHeaderBytes;
            m_header.assign(1, *p++);
            m_state = State::Header;
            break;
        case State::Header: {
            const std::size_t take = std::min<std::size_t>(m_headerSize - m_header.size(), std::size_t(end - p));
            m_header.insert(m_header.end(), p, p + take);
            p += take;
            if (m_header.size() == m_headerSize) {
                m_crc = Crc16();
                m_crc.update(m_header.data(), m_header.size());
                m_state = State::HeaderCrc;
            }
            break;
        }
        case State::HeaderCrc:
            if (takeCrc(*p++) && !headerDone())
                return false;
            break;
        case State::Data:
        case State::Resource: {
            if (m_remaining == 0) {
                m_state = m_state == State::Data ? State::DataCrc : State::ResourceCrc;
                break;
            }
            if (p == end)
                return true;
            const std::size_t take = std::size_t(std::min<std::uint64_t>(m_remaining, std::uint64_t(end - p)));
            m_crc.update(p, take);
            OutputFile &file = m_state == State::Data ? m_data : m_resource;
            if (!file.write(p, take))
                return fail();
            p += take;
            m_remaining -= take;
            break;
        }
        case State::DataCrc:
            if (takeCrc(*p++) && !startResource())
                return false;
            break;
        case State::ResourceCrc:
            if (takeCrc(*p++))
                m_state = State::Done;
            break;
        case State::Done:
            return true; // bytes after the stream are padding
        case State::Failed:
            return false;
        }
        if (m_state == State::Failed)
            return false;
    }
    return true;
}

bool StreamReader::feedRepeated(std::uint8_t byte, std::size_t count)
{
    while (count > 0) {
        if (m_state == State::Data || m_state == State::Resource) {
            if (m_remaining > 0) {
                const std::size_t take = std::size_t(std::min<std::uint64_t>(m_remaining, count));
                m_crc.updateRepeated(byte, take);
                OutputFile &file = m_state == State::Data ? m_data : m_resource;
                if (!file.writeRepeated(byte, take))
                    return fail();
                m_remaining -= take;
                count -= take;
                continue;
            }
        } else if (m_state == State::Done) {
            return true;
        } else if (m_state == State::Failed) {
            return false;
        }
        if (!feed(&byte, 1))
            return false;
        --count;
    }
    return true;
}

bool StreamReader::commit()
{
    if (!complete() || !hasFork())
        return false;
    return m_data.commit() && (m_resourceLength == 0 || m_resource.commit());
}

} // namespace hqx
