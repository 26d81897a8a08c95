#include "ScaleLink.h"

#include "platform/SerialPort.h"
#include "terminal/ScaleReading.h"

#include <QCoreApplication>

namespace knit {

namespace {

constexpr int CarriageReturn = 13;
const QString Kg = QStringLiteral("kg");
constexpr int WeightFieldLength = 10;

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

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
    return QCoreApplication::translate("records", "CONNECTED") + QStringLiteral("\r\n");
}

QString ScaleLink::disconnectedText()
{
    return QStringLiteral("연결이 해제되었습니다.\r\n");
}

QString ScaleLink::disconnectedTextEnglish()
{
    return QCoreApplication::translate("records", "NOT CONNECTED") + QStringLiteral("\r\n");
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
    // The rest of a line that was too long to keep is dropped up to its end.
    if (m_droppingLine) {
        m_droppingLine = !isLineBreak(c);
        return;
    }
    m_scaleBuffer.append(c);
    if (m_scaleBuffer.size() <= ScaleBufferLimit)
        return;
    // Over the bound: the oldest whole lines go, never part of one, so the
    // collected text never begins with a fragment ("3.45 kg" of "23.45 kg")
    // that would read as a weight of its own.
    const qsizetype excess = m_scaleBuffer.size() - ScaleBufferLimit;
    for (qsizetype i = excess - 1; i < m_scaleBuffer.size(); ++i) {
        if (isLineBreak(m_scaleBuffer.at(i))) {
            m_scaleBuffer.remove(0, i + 1);
            return;
        }
    }
    // One line alone is longer than the bound: no scale sends such a line,
    // so all of it goes, up to and including its line break.
    m_scaleBuffer.clear();
    m_droppingLine = !isLineBreak(c);
}

QString ScaleLink::weightText(const QString& collected)
{
    const QString trimmed = trimBlanks(collected);
    const qsizetype kg = trimmed.indexOf(Kg);
    if (kg < 0)
        return {};
    QString field = trimmed.left(kg + Kg.size()).right(WeightFieldLength);
    // A weight never spans lines: only what follows the last line break of
    // the field belongs to the line that ends in "kg" ("2" LF "kg" is no
    // weight of 2).
    for (qsizetype i = field.size() - 1; i >= 0; --i) {
        if (isLineBreak(field.at(i))) {
            field.remove(0, i + 1);
            break;
        }
    }
    return field.trimmed();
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
        // The carriage return ends an over-long line that was being dropped.
        m_droppingLine = false;
        // A carriage return with more of the stream already waiting: the
        // lines run together and the first "kg" of the whole decides.
        if (m_port.bytesAvailable() > 1)
            continue;
        const bool correcting = m_correctionBarVisible && m_correctionBarVisible();
        if (correcting || !m_scaleBuffer.contains(Kg))
            continue;
        const QString weight = weightText(m_scaleBuffer);
        m_scaleBuffer.clear();
        // Only a reading reaches the label: a frame of other bytes (noise on
        // the line, a status frame) leaves the last reading on screen.
        if (!isScaleReading(weight))
            return;
        emit weightReceived(weight);
        // What still waits (the line feed) is read with the next arrival.
        return;
    }
}

} // namespace knit
