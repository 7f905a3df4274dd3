#include "store/mailbox/MboxLineWriter.h"
#include "store/mailbox/FileHandle.h"

namespace ondrel {

MboxLineWriter::MboxLineWriter(FileHandle &file, qsizetype bufferSize)
    : m_file(file), m_capacity(qMax<qsizetype>(bufferSize, 16))
{
    m_buffer.reserve(m_capacity);
}

void MboxLineWriter::write(QByteArrayView bytes)
{
    if (m_failed)
        return;
    if (m_buffer.size() + bytes.size() > m_capacity) {
        if (!flush())
            return;
        if (bytes.size() >= m_capacity) {
            if (!m_file.writeAll(bytes))
                m_failed = true;
            return;
        }
    }
    m_buffer.append(bytes.data(), bytes.size());
}

bool MboxLineWriter::flush()
{
    if (m_failed)
        return false;
    if (!m_buffer.isEmpty()) {
        if (!m_file.writeAll(m_buffer))
            m_failed = true;
        m_buffer.resize(0);
    }
    return !m_failed;
}

} // namespace ondrel
