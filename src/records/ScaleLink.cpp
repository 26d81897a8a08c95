#include "ScaleLink.h"

#include "platform/SerialPort.h"

namespace knit {

namespace {

constexpr int CarriageReturn = 13;
const QString Kg = QStringLiteral("kg");
constexpr int WeightFieldLength = 10;

QString trimBlanks(const QString& s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && s.at(end - 1) == QLatin1Char(' '))
        --end;
    return s.mid(begin, end - begin);
}

} // namespace

ScaleLink::ScaleLink(SerialPort& port, QString device, QObject* parent)
    : QObject(parent), m_port(port), m_device(std::move(device))
{
    connect(&m_port, &SerialPort::bytesReceived, this, &ScaleLink::MSCommRoll_OnComm);
    connect(&m_port, &SerialPort::closedOnError, this, &ScaleLink::onPortClosedOnError);
}

QString ScaleLink::connectedText()
{
    return QStringLiteral("COM") + QString::number(PortNumber) + QStringLiteral(" 포트 전송률 ")
        + QString::number(BaudRate) + QStringLiteral("로 연결되었습니다.") + QStringLiteral("\r\n");
}

QString ScaleLink::connectedTextEnglish()
{
    return QStringLiteral("CONNECTED\r\n");
}

QString ScaleLink::disconnectedText()
{
    return QStringLiteral("연결이 해제되었습니다.\r\n");
}

QString ScaleLink::disconnectedTextEnglish()
{
    return QStringLiteral("NOT CONNECTED\r\n");
}

bool ScaleLink::Rs232Conn()
{
    Rs232Close();
    if (!m_port.open(m_device)) {
        showDisconnected();
        return false;
    }
    m_portOpened = -1;
    showConnected();
    return true;
}

void ScaleLink::Rs232Close()
{
    if (m_portOpened == -1)
        m_port.close();
    m_portOpened = 0;
}

void ScaleLink::showConnected()
{
    emit statusChanged(connectedText(), connectedTextEnglish());
}

void ScaleLink::showDisconnected()
{
    emit statusChanged(disconnectedText(), disconnectedTextEnglish());
}

void ScaleLink::onPortClosedOnError()
{
    // The port closed itself after a line failure: say so now rather than
    // showing "connected" until the next activation reopens it.
    m_portOpened = 0;
    showDisconnected();
}

void ScaleLink::appendToBuffer(QChar c)
{
    m_scaleBuffer.append(c);
    if (m_scaleBuffer.size() > ScaleBufferLimit)
        m_scaleBuffer.remove(0, m_scaleBuffer.size() - ScaleBufferLimit);
}

QString ScaleLink::weightText(const QString& collected)
{
    const QString trimmed = trimBlanks(collected);
    const qsizetype kg = trimmed.indexOf(Kg);
    if (kg < 0)
        return {};
    const QString upToKg = trimmed.left(kg + Kg.size());
    // The line feed that ends the previous line starts the next collected
    // text; a short weight field would carry it into the ten characters, so
    // line breaks go with the blanks here.
    return upToKg.right(WeightFieldLength).trimmed();
}

void ScaleLink::MSCommRoll_OnComm()
{
    while (m_port.bytesAvailable() >= 1) {
        const int b = m_port.readByte();
        if (b < 0)
            break;
        if (b != CarriageReturn) {
            appendToBuffer(QChar(char16_t(b)));
            continue;
        }
        // A carriage return with more of the stream already waiting: the
        // lines run together and the first "kg" of the whole decides.
        if (m_port.bytesAvailable() > 1)
            continue;
        const bool correcting = m_correctionBarVisible && m_correctionBarVisible();
        if (correcting || !m_scaleBuffer.contains(Kg))
            continue;
        const QString weight = weightText(m_scaleBuffer);
        m_scaleBuffer.clear();
        emit weightReceived(weight);
        // What still waits (the line feed) is read with the next arrival.
        return;
    }
}

} // namespace knit
