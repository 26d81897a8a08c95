#include "SerialPort.h"

#include <QSerialPort>

namespace knit {

QtSerialPort::QtSerialPort(QObject* parent)
    : SerialPort(parent), m_port(std::make_unique<QSerialPort>())
{
    connect(m_port.get(), &QSerialPort::readyRead, this, &SerialPort::bytesReceived);
    connect(m_port.get(), &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { onError(int(e)); });
}

QtSerialPort::~QtSerialPort()
{
    // Closing here keeps the errorOccurred connection from calling back into a
    // half-destroyed object.
    m_port->disconnect(this);
    m_port->close();
}

bool QtSerialPort::open(const QString& device)
{
    if (m_port->isOpen())
        m_port->close();
    m_port->setPortName(device);
    m_port->setReadBufferSize(InputBufferSize);
    if (!m_port->open(QIODevice::ReadOnly)) {
        m_error = m_port->errorString();
        return false;
    }
    const bool configured = m_port->setBaudRate(QSerialPort::Baud9600)
        && m_port->setDataBits(QSerialPort::Data8)
        && m_port->setParity(QSerialPort::NoParity)
        && m_port->setStopBits(QSerialPort::OneStop)
        && m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        m_error = m_port->errorString();
        m_port->close();
        return false;
    }
    m_error.clear();
    return true;
}

void QtSerialPort::close()
{
    m_port->close();
    m_port->clearError();
}

bool QtSerialPort::isOpen() const
{
    return m_port->isOpen();
}

qint64 QtSerialPort::bytesAvailable() const
{
    return m_port->isOpen() ? m_port->bytesAvailable() : 0;
}

int QtSerialPort::readByte()
{
    char c = 0;
    if (!m_port->isOpen() || !m_port->getChar(&c))
        return -1;
    return static_cast<unsigned char>(c);
}

void QtSerialPort::onError(int error)
{
    // When the far end vanishes (cable pulled, USB adapter gone, simulator
    // ended) Qt reports read or resource errors in a tight loop for as long as
    // the port stays open: close it and let the owner reopen it later.
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    if (!m_port->isOpen())
        return;
    m_error = m_port->errorString();
    m_port->close();
    m_port->clearError();
    emit closedOnError();
}

} // namespace knit
