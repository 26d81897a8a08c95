#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

// The writer half of TDS 7.4 as SQL Server speaks it to a client: packets and
// the tokens of a response (MS-TDS 2.2.3, 2.2.7). Everything little-endian
// except the packet header's length and channel, as the protocol has it.
namespace knit::standin {

// Packet types of the header's first byte.
enum class PacketType : quint8 {
    SqlBatch = 0x01,
    Rpc = 0x03,
    Response = 0x04,
    Attention = 0x06,
    TransactionManager = 0x0E,
    Login7 = 0x10,
    PreLogin = 0x12,
};

constexpr int PacketHeaderSize = 8;
constexpr quint8 EndOfMessage = 0x01;

// A whole message cut into packets of at most packetSize bytes, header included.
QByteArray packetsOf(PacketType type, const QByteArray& payload, int packetSize, quint16 spid);

// The pre-login answer: version and "encryption not supported".
QByteArray preLoginAnswer();

// Status bits of DONE, DONEPROC and DONEINPROC.
enum DoneStatus : quint16 {
    DoneFinal = 0x00,
    DoneMore = 0x01,
    DoneError = 0x02,
    DoneInTransaction = 0x04,
    DoneCount = 0x10,
    DoneAttention = 0x20,
    DoneServerError = 0x100,
};

enum class DoneKind : quint8 { Done = 0xFD, DoneProc = 0xFE, DoneInProc = 0xFF };

// Command codes of DONE tokens.
enum DoneCommand : quint16 { CmdSelect = 0xC1, CmdInsert = 0xC3, CmdDelete = 0xC4, CmdUpdate = 0xC5 };

// ENVCHANGE types.
enum EnvChange : quint8 {
    EnvDatabase = 1,
    EnvLanguage = 2,
    EnvPacketSize = 4,
    EnvCollation = 7,
    EnvBeginTransaction = 8,
    EnvCommitTransaction = 9,
    EnvRollbackTransaction = 10,
};

// The server name the stand-in's messages carry.
inline const QString ServerName = QStringLiteral("STANDIN");

// Column types as SQL Server sends them.
enum class WireType {
    NVarChar,      // nvarchar(n), UTF-16
    VarChar,       // varchar(n) in the collation's code page (949)
    Char,          // char(n), blank-padded to n bytes
    Int,           // int
    BigInt,        // bigint
    Decimal,       // decimal(p, s)
    Money,         // money: four decimal places
    Float,         // float (8 bytes)
    DateTime,      // datetime: days since 1900 and 1/300 s
    SmallDateTime, // smalldatetime: days since 1900 and minutes
    Bit,           // bit
};

struct WireColumn {
    QString name;
    WireType type = WireType::NVarChar;
    int length = 1;    // characters (nvarchar) or bytes (varchar, char)
    int precision = 18; // decimal
    int scale = 0;      // decimal
};

// The collation every text column and the session carry: Korean_Wansung_CI_AS.
QByteArray koreanCollation();
// Text in the collation's code page (949), as varchar and char values travel
// and are stored; a letter the code page lacks becomes '?'.
QByteArray codePage949(const QString& text);
// What of the text the code page keeps: the text as a varchar value or a
// plain literal ('...' without N) holds it.
QString codePageText(const QString& text);

// Tokens of one response, appended in order.
class TokenWriter {
public:
    const QByteArray& bytes() const { return m_data; }
    bool isEmpty() const { return m_data.isEmpty(); }
    void clear() { m_data.clear(); m_lastDone = -1; }
    void append(const QByteArray& tokens) { m_data += tokens; m_lastDone = -1; }

    void loginAck(const QString& programName);
    void envChange(quint8 type, const QString& newValue, const QString& oldValue);
    void envChangeBytes(quint8 type, const QByteArray& newValue, const QByteArray& oldValue);
    void info(qint32 number, quint8 state, quint8 severity, const QString& message, const QString& server, qint32 line);
    void error(qint32 number, quint8 state, quint8 severity, const QString& message, const QString& server, qint32 line);
    void done(DoneKind kind, quint16 status, quint16 command, quint64 count);
    void returnStatus(qint32 value);
    void columns(const std::vector<WireColumn>& columns);
    // One row; values are null, qint64, double or QString as the column's type
    // needs them (see ColumnTyping).
    void row(const std::vector<WireColumn>& columns, const std::vector<QVariant>& values);

    // Clears DoneMore on the last DONE written, if nothing followed it; true
    // when there was one to end the response with.
    bool endWithLastDone();

private:
    void message(quint8 token, qint32 number, quint8 state, quint8 severity, const QString& text, const QString& server,
                 qint32 line);
    QByteArray m_data;
    qsizetype m_lastDone = -1; // offset of the last DONE's status
};

// Days since 1900-01-01 and 1/300 s ticks of "YYYY-MM-DD HH:MM:SS[.fff]";
// false for text that is no date-time.
bool dateTimeParts(const QString& text, qint32* days, quint32* ticks, qint32* minutes);

} // namespace knit::standin
