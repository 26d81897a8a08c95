/*
 * Plays a serial port in memory: open and close keep counts, feed() queues bytes that readByte()
 * hands out one at a time, and fail() drops the line with an error.
 */
#include "support/FakeSerialPort.h"

namespace knit {

bool FakeSerialPort::open(const QString& device)
{
    ++m_opens;
    m_device = device;
    if (m_missing) {
        m_error = QStringLiteral("No such file or directory");
        return false;
    }
    m_open = true;
    m_error.clear();
    return true;
}

void FakeSerialPort::close()
{
    ++m_closes;
    m_open = false;
    m_pending.clear();
}

int FakeSerialPort::readByte()
{
    if (m_pending.isEmpty())
        return -1;
    // The cast keeps bytes 0x80–0xFF at 128–255, so -1 means only an empty queue.
    const int b = static_cast<unsigned char>(m_pending.front());
    m_pending.remove(0, 1);
    return b;
}

void FakeSerialPort::feed(const QByteArray& bytes)
{
    // Bytes fed to a closed port, or an empty feed, are dropped without a signal.
    if (!m_open || bytes.isEmpty())
        return;
    m_pending += bytes;
    emit bytesReceived();
}

void FakeSerialPort::fail()
{
    if (!m_open)
        return;
    m_open = false;
    m_pending.clear();
    m_error = QStringLiteral("Input/output error");
    emit closedOnError();
}

} // namespace knit
