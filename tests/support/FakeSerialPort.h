#pragma once

#include "platform/SerialPort.h"

#include <QByteArray>
#include <QString>

namespace knit {

// A port that tests (and the screen renderer) feed bytes into. Each feed()
// is one arrival: the bytes are queued and bytesReceived() is raised once,
// as a driver does for a burst of bytes.
class FakeSerialPort final : public SerialPort {
    Q_OBJECT
public:
    using SerialPort::SerialPort;

    bool open(const QString& device) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    qint64 bytesAvailable() const override { return m_pending.size(); }
    int readByte() override;
    QString errorString() const override { return m_error; }

    void feed(const QByteArray& bytes);
    // The device can't be opened (missing or in use) while this is set.
    void setMissing(bool missing) { m_missing = missing; }
    // The line fails while open, as when the far end vanishes.
    void fail();

    QString lastDevice() const { return m_device; }
    int openCount() const { return m_opens; }
    int closeCount() const { return m_closes; }
    QByteArray pending() const { return m_pending; }

private:
    QByteArray m_pending;
    QString m_device;
    QString m_error;
    bool m_open = false;
    bool m_missing = false;
    int m_opens = 0;
    int m_closes = 0;
};

} // namespace knit
