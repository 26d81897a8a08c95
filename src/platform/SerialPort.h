#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QSerialPort;

namespace knit {

// The serial line of the scale as the scale link needs it: open at 9600 baud,
// no parity, 8 data bits, 1 stop bit, raw bytes; read one byte at a time; a
// notification on the GUI thread whenever bytes have arrived. A port that
// fails while open closes itself and says so with closedOnError().
class SerialPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SerialPort() override = default;

    virtual bool open(const QString& device) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual qint64 bytesAvailable() const = 0;
    // The next received byte (0..255), or -1 when none is waiting.
    virtual int readByte() = 0;
    virtual QString errorString() const = 0;

signals:
    void bytesReceived();
    void closedOnError();
};

// The real port, through Qt Serial Port.
class QtSerialPort final : public SerialPort {
    Q_OBJECT
public:
    explicit QtSerialPort(QObject* parent = nullptr);
    ~QtSerialPort() override;

    bool open(const QString& device) override;
    void close() override;
    bool isOpen() const override;
    qint64 bytesAvailable() const override;
    int readByte() override;
    QString errorString() const override { return m_error; }

    // Size of the receive buffer, as a serial driver's input buffer.
    static constexpr qint64 InputBufferSize = 1024;

private:
    void onError(int error);

    std::unique_ptr<QSerialPort> m_port;
    QString m_error;
};

// A port that tests (and demos without hardware) feed bytes into. Each feed()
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
