#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace knit {

class SerialPort;

// The weighing scale on the terminal's serial port. The scale sends text lines
// ending in a carriage return that carry the weight followed by "kg"; each
// complete line with "kg" gives the weight text for LBLWEIGHT. The floor
// terminal window connects the signals to its labels and calls Rs232Conn()
// each time it becomes the active window.
class ScaleLink final : public QObject {
    Q_OBJECT
public:
    // `device` is the serial device of the scale (DeviceSettings::scalePort).
    ScaleLink(SerialPort& port, QString device, QObject* parent = nullptr);

    // Closes the port if this link opened it, then opens it again at 9600 8N1.
    // Shows the connection state; returns whether the port is open.
    bool Rs232Conn();
    void Rs232Close();

    // Whether the correction bar SPUP is showing: then lines are not shown.
    void setCorrectionBarVisible(std::function<bool()> visible) { m_correctionBarVisible = std::move(visible); }

    // -1 after this link opened the port, 0 otherwise.
    int PortOpened() const { return m_portOpened; }
    // Text received since the last shown weight.
    const QString& ScaleBuffer() const { return m_scaleBuffer; }

    // Receive handling, run for every arrival of bytes on the port.
    void MSCommRoll_OnComm();

    // Port number shown in the connection text: the terminal's scale port is
    // COM2 wherever the device itself is.
    static constexpr int PortNumber = 2;
    static constexpr int BaudRate = 9600;
    // ScaleBuffer keeps at most this many characters, dropping the oldest
    // whole lines, so an endless stream without "kg" (or a long correction)
    // can't grow it; a single line longer than this is dropped whole.
    static constexpr int ScaleBufferLimit = 4096;

    static QString connectedText();       // LBLCONN when connected
    static QString connectedTextEnglish(); // LBLCONN_ENG when connected
    static QString disconnectedText();
    static QString disconnectedTextEnglish();

    // The weight text of a collected text whose line ended: of the ten
    // characters that end with its first "kg", what follows the last line
    // break, trimmed. Empty without "kg".
    static QString weightText(const QString& collected);

signals:
    // The weight text for LBLWEIGHT.
    void weightReceived(const QString& text);
    // The texts for LBLCONN and LBLCONN_ENG.
    void statusChanged(const QString& LBLCONN, const QString& LBLCONN_ENG);

private:
    void showConnected();
    void showDisconnected();
    void onPortClosedOnError();
    void appendToBuffer(QChar c);

    SerialPort& m_port;
    QString m_device;
    std::function<bool()> m_correctionBarVisible;
    int m_portOpened = 0;
    QString m_scaleBuffer;
    bool m_droppingLine = false; // the rest of an over-long line is not kept
};

} // namespace knit
