#include "TdsTokens.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace knit::standin {

namespace {

void u8(QByteArray& out, quint8 v) { out.append(static_cast<char>(v)); }
// Each integer writer stores the value little-endian in a stack buffer and appends it, so u16(out,
// 0x1234) appends the bytes 34 12.
void u16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void u32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void u64(QByteArray& out, quint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}
// Writes each UTF-16 code unit little-endian, and a surrogate pair as its two units, so the result
// is always twice text.size() bytes.
QByteArray utf16(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text)
        u16(bytes, c.unicode());
    return bytes;
}
// B_VARCHAR: a byte of characters, then UTF-16.
void bText(QByteArray& out, const QString& text)
{
    // Text is cut to 255 characters so the count fits its one length byte; the count is in UTF-16
    // units, not bytes.
    const QString cut = text.left(255);
    u8(out, static_cast<quint8>(cut.size()));
    out += utf16(cut);
}
// US_VARCHAR: two bytes of characters, then UTF-16.
void usText(QByteArray& out, const QString& text)
{
    const QString cut = text.left(65535);
    u16(out, static_cast<quint16>(cut.size()));
    out += utf16(cut);
}
// A token whose first two bytes after the type give its length.
void lengthPrefixed(QByteArray& out, quint8 token, const QByteArray& body)
{
    // The length counts only the body, not the token byte or the length field itself.
    u8(out, token);
    u16(out, static_cast<quint16>(body.size()));
    out += body;
}

// Int and BigInt share one type byte, as do DateTime and SmallDateTime; columns tells them apart
// by the length byte it writes after this one.
quint8 typeByte(WireType type)
{
    switch (type) {
    case WireType::NVarChar: return 0xE7;
    case WireType::VarChar: return 0xA7;
    case WireType::Char: return 0xAF;
    case WireType::Int:
    case WireType::BigInt: return 0x26; // INTN
    case WireType::Decimal: return 0x6A; // DECIMALN
    case WireType::Money: return 0x6E;   // MONEYN
    case WireType::Float: return 0x6D;   // FLTN
    case WireType::DateTime:
    case WireType::SmallDateTime: return 0x6F; // DATETIMN
    case WireType::Bit: return 0x68;           // BITN
    }
    // Reached only for a value that none of the cases names, which then gets NVarChar's byte.
    return 0xE7;
}

// Bytes of a decimal value (sign byte included) for a precision.
int decimalSize(int precision)
{
    // Example: precision 18 gives 9 (a sign byte and eight magnitude bytes), and precision 38
    // gives 17.
    if (precision <= 9)
        return 5;
    if (precision <= 19)
        return 9;
    if (precision <= 28)
        return 13;
    return 17;
}

} // namespace

QByteArray packetsOf(PacketType type, const QByteArray& payload, int packetSize, quint16 spid)
{
    // A packetSize under 512 is raised to 512. With the default 4096, each packet carries 4088
    // payload bytes after its 8-byte header.
    const int room = std::max(packetSize, 512) - PacketHeaderSize;
    QByteArray out;
    quint8 id = 1;
    qsizetype at = 0;
    // A do-while, so an empty payload still yields one 8-byte packet marked EndOfMessage. Example:
    // 10000 bytes at 4096 become packets carrying 4088, 4088 and 1824 bytes, numbered 1, 2 and 3,
    // and only the last is marked EndOfMessage.
    do {
        const qsizetype n = std::min<qsizetype>(room, payload.size() - at);
        const bool last = at + n >= payload.size();
        // Header layout: type, status, then the big-endian total length and spid, then the packet
        // id, which as a quint8 wraps after 255, and a last zero byte.
        char header[PacketHeaderSize] = {static_cast<char>(type), static_cast<char>(last ? EndOfMessage : 0), 0, 0, 0, 0,
                                         static_cast<char>(id++), 0};
        qToBigEndian(static_cast<quint16>(n + PacketHeaderSize), header + 2);
        qToBigEndian(spid, header + 4);
        out.append(header, PacketHeaderSize);
        out.append(payload.constData() + at, n);
        at += n;
    } while (at < payload.size());
    return out;
}

QByteArray preLoginAnswer()
{
    // Options VERSION (offset 11, 6 bytes) and ENCRYPTION (offset 17, 1 byte),
    // the terminator, then version 15.0.2000 and ENCRYPT_NOT_SUP (2).
    return QByteArray::fromHex("00000b0006"
                               "0100110001"
                               "ff"
                               "0f0007d00000"
                               "02");
}

QByteArray koreanCollation()
{
    // LCID 0x0412 with ignore-case, ignore-width and ignore-kana (CI_AS), sort id 0.
    return QByteArray::fromHex("1204d00000");
}

QByteArray codePage949(const QString& text)
{
    // Without a CP949 converter in the Qt build, Latin-1 is used, and letters outside it come out
    // as '?'.
    QStringEncoder encoder("CP949");
    if (!encoder.isValid())
        return text.toLatin1();
    QByteArray whole = encoder(text);
    // The whole-text result is kept only if it converts without error and decodes back to the same
    // text. Otherwise at least one letter was lost, and the text is redone letter by letter.
    if (!encoder.hasError() && QString(QStringDecoder("CP949")(whole)) == text)
        return whole;
    // Letter by letter, so that one the code page lacks becomes '?' as it
    // does on SQL Server, whatever the converter puts in its place (a
    // converter that met such a letter is not used again).
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size();) {
        // A high surrogate that has a unit after it is taken with that unit as one letter, so a
        // supplementary character is encoded whole.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView letter = QStringView(text).mid(i, n);
        QStringEncoder letterEncoder("CP949");
        const QByteArray bytes = letterEncoder(letter);
        // An encoder error, an empty result or a round trip that changes the letter all count as a
        // lost letter.
        const bool kept = !letterEncoder.hasError() && !bytes.isEmpty() && QString(QStringDecoder("CP949")(bytes)) == letter;
        out += kept ? bytes : QByteArray("?");
        i += n;
    }
    return out;
}

QString codePageText(const QString& text)
{
    QStringDecoder decoder("CP949");
    // Round-trips the text through code page 949, so the caller sees exactly what a varchar would
    // keep. For example, a letter outside the code page comes back as '?'.
    return decoder.isValid() ? QString(decoder(codePage949(text))) : QString::fromLatin1(text.toLatin1());
}

void TokenWriter::loginAck(const QString& programName)
{
    QByteArray body;
    u8(body, 1); // SQL interface
    body += QByteArray::fromHex("74000004"); // TDS 7.4
    bText(body, programName);
    body += QByteArray::fromHex("0f0007d0"); // 15.0.2000
    lengthPrefixed(m_data, 0xAD, body);
    // Each writer of a token other than DONE resets m_lastDone, so a later endWithLastDone leaves
    // alone any DONE that is no longer last.
    m_lastDone = -1;
}

void TokenWriter::envChange(quint8 type, const QString& newValue, const QString& oldValue)
{
    QByteArray body;
    u8(body, type);
    bText(body, newValue);
    bText(body, oldValue);
    lengthPrefixed(m_data, 0xE3, body);
    m_lastDone = -1;
}

void TokenWriter::envChangeBytes(quint8 type, const QByteArray& newValue, const QByteArray& oldValue)
{
    QByteArray body;
    u8(body, type);
    // Unlike envChange, these lengths count bytes, not characters, and each takes a single byte.
    u8(body, static_cast<quint8>(newValue.size()));
    body += newValue;
    u8(body, static_cast<quint8>(oldValue.size()));
    body += oldValue;
    lengthPrefixed(m_data, 0xE3, body);
    m_lastDone = -1;
}

void TokenWriter::message(quint8 token, qint32 number, quint8 state, quint8 severity, const QString& text,
                          const QString& server, qint32 line)
{
    QByteArray body;
    // Body order: number, state, severity, the text with a two-byte character count, the server
    // name and an empty procedure name with one-byte counts, then the line.
    u32(body, static_cast<quint32>(number));
    u8(body, state);
    u8(body, severity);
    usText(body, text);
    bText(body, server);
    bText(body, QString()); // procedure
    u32(body, static_cast<quint32>(line));
    lengthPrefixed(m_data, token, body);
    m_lastDone = -1;
}

void TokenWriter::info(qint32 number, quint8 state, quint8 severity, const QString& text, const QString& server, qint32 line)
{
    // info and error differ only in their token byte, 0xAB and 0xAA.
    message(0xAB, number, state, severity, text, server, line);
}

void TokenWriter::error(qint32 number, quint8 state, quint8 severity, const QString& text, const QString& server,
                        qint32 line)
{
    message(0xAA, number, state, severity, text, server, line);
}

void TokenWriter::done(DoneKind kind, quint16 status, quint16 command, quint64 count)
{
    // m_lastDone is set to the status field just after the kind byte, which endWithLastDone later
    // changes in place.
    u8(m_data, static_cast<quint8>(kind));
    m_lastDone = m_data.size();
    u16(m_data, status);
    u16(m_data, command);
    u64(m_data, count);
}

bool TokenWriter::endWithLastDone()
{
    if (m_lastDone < 0)
        return false;
    // Only the DoneMore bit is cleared, and the other bits stay. Example: a status of
    // DoneMore|DoneCount (0x11) becomes 0x10.
    const quint16 status = qFromLittleEndian<quint16>(m_data.constData() + m_lastDone) & ~DoneMore;
    qToLittleEndian(status, m_data.data() + m_lastDone);
    return true;
}

void TokenWriter::returnStatus(qint32 value)
{
    u8(m_data, 0x79);
    u32(m_data, static_cast<quint32>(value));
    m_lastDone = -1;
}

void TokenWriter::columns(const std::vector<WireColumn>& columns)
{
    u8(m_data, 0x81);
    // The column count goes in two bytes, before each column's metadata.
    u16(m_data, static_cast<quint16>(columns.size()));
    for (const WireColumn& c : columns) {
        u32(m_data, 0);      // user type
        u16(m_data, 0x0009); // nullable, updatable unknown
        u8(m_data, typeByte(c.type));
        switch (c.type) {
        case WireType::NVarChar:
            // nvarchar lengths are sent in bytes. A length of 50 characters becomes 100, and the
            // clamp to 1..4000 characters first keeps it at most 8000.
            u16(m_data, static_cast<quint16>(std::clamp(c.length, 1, 4000) * 2));
            m_data += koreanCollation();
            break;
        case WireType::VarChar:
        case WireType::Char:
            // varchar and char lengths are already in bytes and are clamped to 1..8000.
            u16(m_data, static_cast<quint16>(std::clamp(c.length, 1, 8000)));
            m_data += koreanCollation();
            break;
        // The length byte written after INTN, 4 or 8, is what tells int from bigint.
        case WireType::Int: u8(m_data, 4); break;
        case WireType::BigInt: u8(m_data, 8); break;
        case WireType::Decimal:
            // Sent as the value's byte size, including its sign byte, then the precision and the
            // scale.
            u8(m_data, static_cast<quint8>(decimalSize(c.precision)));
            u8(m_data, static_cast<quint8>(c.precision));
            u8(m_data, static_cast<quint8>(c.scale));
            break;
        case WireType::Money:
        case WireType::Float:
        case WireType::DateTime: u8(m_data, 8); break;
        case WireType::SmallDateTime: u8(m_data, 4); break;
        case WireType::Bit: u8(m_data, 1); break;
        }
        bText(m_data, c.name);
    }
    m_lastDone = -1;
}

void TokenWriter::row(const std::vector<WireColumn>& columns, const std::vector<QVariant>& values)
{
    u8(m_data, 0xD1);
    // values is read by column index, so it must hold at least as many entries as columns.
    for (size_t i = 0; i < columns.size(); ++i) {
        const WireColumn& c = columns[i];
        const QVariant& v = values[i];
        const bool isNull = v.isNull() || !v.isValid();
        switch (c.type) {
        case WireType::NVarChar:
        case WireType::VarChar:
        case WireType::Char: {
            if (isNull) {
                // Text columns mark NULL with the two-byte length 0xFFFF; the other types below
                // mark it with a zero length byte.
                u16(m_data, 0xFFFF);
                break;
            }
            QByteArray bytes;
            if (c.type == WireType::NVarChar) {
                // nvarchar is cut by characters before encoding, while varchar and char are cut by
                // encoded bytes.
                bytes = utf16(v.toString().left(std::clamp(c.length, 1, 4000)));
            } else {
                bytes = codePage949(v.toString()).left(std::clamp(c.length, 1, 8000));
                // char is padded with spaces up to its declared length in bytes; a value already
                // that long gets no padding.
                if (c.type == WireType::Char)
                    bytes += QByteArray(std::max<qsizetype>(0, c.length - bytes.size()), ' ');
            }
            u16(m_data, static_cast<quint16>(bytes.size()));
            m_data += bytes;
            break;
        }
        case WireType::Int:
        case WireType::BigInt:
        case WireType::Bit: {
            const int size = c.type == WireType::Int ? 4 : c.type == WireType::BigInt ? 8 : 1;
            if (isNull) {
                u8(m_data, 0);
                break;
            }
            u8(m_data, static_cast<quint8>(size));
            const qint64 n = v.toLongLong();
            // int keeps only the low 32 bits of the qint64 value, and bit sends 1 for any non-zero
            // value.
            if (size == 4)
                u32(m_data, static_cast<quint32>(n));
            else if (size == 8)
                u64(m_data, static_cast<quint64>(n));
            else
                u8(m_data, n != 0 ? 1 : 0);
            break;
        }
        case WireType::Decimal: {
            if (isNull) {
                u8(m_data, 0);
                break;
            }
            const int size = decimalSize(c.precision);
            const qint64 n = v.toLongLong(); // already scaled by 10^scale
            u8(m_data, static_cast<quint8>(size));
            // The sign byte is 1 for zero or positive and 0 for negative. Example: -12.34 in
            // decimal(10,2) arrives as -1234, giving size 9, sign 0 and magnitude 1234 in eight
            // little-endian bytes.
            u8(m_data, n < 0 ? 0 : 1);
            // Negating in unsigned arithmetic gives the right magnitude even for the smallest
            // qint64, which has no positive counterpart.
            const quint64 magnitude = n < 0 ? quint64(0) - quint64(n) : quint64(n);
            if (size == 5) {
                u32(m_data, static_cast<quint32>(magnitude));
            } else {
                u64(m_data, magnitude);
                // For sizes 13 and 17, the magnitude bytes past the eight that a qint64 fills are
                // zero.
                m_data += QByteArray(size - 9, '\0');
            }
            break;
        }
        case WireType::Money: {
            if (isNull) {
                u8(m_data, 0);
                break;
            }
            const qint64 n = v.toLongLong(); // in 1/10000
            u8(m_data, 8);
            // money sends its high 32 bits first and then the low 32 bits, each little-endian.
            // Example: 1.2345 arrives as 12345, giving a high word of 0 and a low word of 12345.
            u32(m_data, static_cast<quint32>(static_cast<quint64>(n) >> 32));
            u32(m_data, static_cast<quint32>(static_cast<quint64>(n) & 0xFFFFFFFFu));
            break;
        }
        case WireType::Float: {
            if (isNull) {
                u8(m_data, 0);
                break;
            }
            const double d = v.toDouble();
            quint64 bits;
            // The double's bits are copied unchanged and sent as eight little-endian bytes.
            std::memcpy(&bits, &d, 8);
            u8(m_data, 8);
            u64(m_data, bits);
            break;
        }
        case WireType::DateTime:
        case WireType::SmallDateTime: {
            qint32 days = 0, minutes = 0;
            quint32 ticks = 0;
            // Text that doesn't parse as a date-time is sent as NULL, the same as a real NULL.
            if (isNull || !dateTimeParts(v.toString(), &days, &ticks, &minutes)) {
                u8(m_data, 0);
                break;
            }
            if (c.type == WireType::DateTime) {
                u8(m_data, 8);
                u32(m_data, static_cast<quint32>(days));
                u32(m_data, ticks);
            } else {
                if (minutes >= 24 * 60) { // rounded up past midnight
                    minutes -= 24 * 60;
                    ++days;
                }
                u8(m_data, 4);
                u16(m_data, static_cast<quint16>(days));
                u16(m_data, static_cast<quint16>(minutes));
            }
            break;
        }
        }
    }
    m_lastDone = -1;
}

bool dateTimeParts(const QString& text, qint32* days, quint32* ticks, qint32* minutes)
{
    // Matches a date with an optional time after a space or a T, optional seconds and up to three
    // fraction digits. Any further fraction digits are matched and dropped.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3})\d*)?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    // QDate rejects impossible dates such as 2023-02-30, which makes the function return false.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return false;
    const int h = m.captured(4).toInt(), mi = m.captured(5).toInt(), s = m.captured(6).toInt();
    // Fraction digits are right-padded, so ".5" is 500 ms and ".05" is 50 ms. Ticks are 1/300 s,
    // rounded: 12:00:00 gives 43,200,000 ms × 0.3 = 12,960,000. Minutes round up at 30 seconds, so
    // 23:59:30 gives 1440, which row carries into the next day.
    const int ms = m.captured(7).isEmpty() ? 0 : m.captured(7).leftJustified(3, QLatin1Char('0')).toInt();
    *days = static_cast<qint32>(QDate(1900, 1, 1).daysTo(date));
    *ticks = static_cast<quint32>(std::llround(((h * 3600 + mi * 60 + s) * 1000.0 + ms) * 0.3));
    *minutes = h * 60 + mi + (s >= 30 ? 1 : 0);
    return true;
}

} // namespace knit::standin
