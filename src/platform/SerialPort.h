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

} // namespace knit
