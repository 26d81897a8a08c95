/*
 * Each Session is one client connection. It reassembles TDS packets from the socket into whole
 * messages, queues them and handles one at a time: pre-login and login are answered here, while
 * SQL batches and transaction-manager requests go to the engine. The engine answers through the
 * EngineLink callbacks; sending an answer also takes the next queued message, so a batch waiting
 * on a lock holds back everything queued after it, while attention packets bypass the queue.
 * Answers are queued with a deadline from the round-trip delay and written in order by flush.
 * m_silent stops all sending and handling after a disconnect, a drop or a silenced commit.
 */
#include "StandInSession.h"

#include "StandInServer.h"

#include <QTcpSocket>
#include <QtEndian>

namespace knit::standin {

namespace {

QString utf16Text(const QByteArray& bytes)
{
    // The bytes are read as UTF-16 code units in place; the halving drops an odd trailing byte.
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

// What follows ALL_HEADERS in a batch or transaction-manager request.
QByteArray afterHeaders(const QByteArray& payload)
{
    // Fewer than 4 bytes cannot hold the headers' length, so the payload is returned whole.
    if (payload.size() < 4)
        return payload;
    const quint32 total = qFromLittleEndian<quint32>(payload.constData());
    // The total includes its own 4 bytes, so a total of 22 skips 22 bytes. A total larger than the
    // payload leaves the payload untouched.
    return total <= quint32(payload.size()) ? payload.mid(total) : payload;
}

} // namespace

Session::Session(Server& server, QTcpSocket* socket, int spid)
    : m_server(server), m_socket(socket), m_spid(spid),
      m_engine(server, spid,
               EngineLink{[this](const QByteArray& answer) {
                              // The answer is sent first, then the next queued message is taken,
                              // because a new message can start only once the engine has finished
                              // this one.
                              send(answer);
                              takeNext();
                          },
                          [this] { drop(); }, [this] { m_silent = true; }})
{
    // Parenting deletes the socket together with the session.
    socket->setParent(this);
    // Single-shot: flush restarts the timer only while answers remain held.
    m_sendTimer.setSingleShot(true);
    connect(&m_sendTimer, &QTimer::timeout, this, &Session::flush);
    connect(socket, &QTcpSocket::readyRead, this, &Session::readPackets);
    connect(socket, &QTcpSocket::disconnected, this, &Session::closed);
}

Session::~Session() = default;

void Session::lockGranted() { m_engine.lockGranted(); }

void Session::closed()
{
    m_silent = true;
    deleteLater();
}

void Session::drop()
{
    m_silent = true;
    m_socket->abort();
    deleteLater();
}

void Session::readPackets()
{
    m_input += m_socket->readAll();
    // Each header gives the type in byte 0, the status in byte 1 and a big-endian length, header
    // included, in bytes 2–3. One read may hold several packets or only part of one; a partial
    // packet waits for more bytes.
    while (m_input.size() >= PacketHeaderSize) {
        const int length = qFromBigEndian<quint16>(m_input.constData() + 2);
        // A length smaller than the header cannot be TDS.
        if (length < PacketHeaderSize) {
            drop(); // not TDS
            return;
        }
        if (m_input.size() < length)
            return;
        const auto type = static_cast<PacketType>(m_input.at(0));
        const bool last = (m_input.at(1) & EndOfMessage) != 0;
        const QByteArray payload = m_input.mid(PacketHeaderSize, length - PacketHeaderSize);
        m_input.remove(0, length);
        // Attention is handled at once rather than queued, so it can cancel a batch that is still
        // running.
        if (type == PacketType::Attention) {
            m_server.control().countRoundTrip(m_spid);
            attention();
            continue;
        }
        m_messageType = type;
        m_message += payload;
        // Packets are joined until one carries EndOfMessage; the message takes the type of its
        // last packet.
        if (!last)
            continue;
        // One round trip is counted per message, not per packet.
        m_server.control().countRoundTrip(m_spid);
        m_queue.push_back({m_messageType, std::exchange(m_message, {})});
        takeNext();
    }
}

void Session::takeNext()
{
    // Handling stops while the engine runs a batch and for good once the session is silent.
    while (!m_queue.empty() && !m_engine.running() && !m_silent) {
        const Message message = std::move(m_queue.front());
        m_queue.pop_front();
        handle(message);
    }
}

void Session::handle(const Message& message)
{
    switch (message.type) {
    case PacketType::PreLogin: send(preLoginAnswer()); break;
    case PacketType::Login7: answerLogin(message.payload); break;
    case PacketType::SqlBatch: m_engine.startBatch(utf16Text(afterHeaders(message.payload))); break;
    case PacketType::TransactionManager: transactionRequest(message.payload); break;
    default: {
        TokenWriter out;
        out.error(50000, 1, 16, QStringLiteral("The stand-in takes SQL batches and transaction requests only."),
                  ServerName, 1);
        out.done(DoneKind::Done, DoneError, 0, 0);
        send(out.bytes());
        break;
    }
    }
}

void Session::send(const QByteArray& tokens)
{
    if (m_silent)
        return;
    // The deadline starts when the answer is ready: with a 200 ms delay, the answer is written 200
    // ms later.
    m_outgoing.emplace_back(QDeadlineTimer(m_server.control().delay()),
                            packetsOf(PacketType::Response, tokens, m_packetSize, quint16(m_spid)));
    flush();
}

void Session::flush()
{
    // Only expired answers at the front are written, so a later answer never overtakes an earlier
    // one, even if the delay changed in between.
    while (!m_outgoing.empty() && m_outgoing.front().first.hasExpired()) {
        m_socket->write(m_outgoing.front().second);
        m_outgoing.pop_front();
    }
    if (!m_outgoing.empty())
        m_sendTimer.start(std::max<qint64>(1, m_outgoing.front().first.remainingTime()));
}

void Session::answerLogin(const QByteArray& login)
{
    TokenWriter out;
    // Reads one offset and character-count pair from the login's fixed part and decodes that many
    // UTF-16 characters; a login too short for the pair yields "".
    const auto field = [&](int at) -> QString {
        if (login.size() < at + 4)
            return {};
        const int offset = qFromLittleEndian<quint16>(login.constData() + at);
        const int chars = qFromLittleEndian<quint16>(login.constData() + at + 2);
        return utf16Text(login.mid(offset, chars * 2));
    };
    if (login.size() >= 12) {
        const quint32 asked = qFromLittleEndian<quint32>(login.constData() + 8);
        // An asked size of 0 becomes 4096; other sizes are clamped, so 100 becomes 512 and 65536
        // becomes 32767.
        m_packetSize = asked == 0 ? 4096 : int(std::clamp<quint32>(asked, 512, 32767));
    }
    // The field at 68 is taken as the database name; an empty name falls back to master.
    QString database = field(68);
    if (database.isEmpty())
        database = QStringLiteral("master");
    const QString storeError = m_engine.open(database);
    // A store that cannot open answers 4060 and leaves the session not logged in.
    if (!storeError.isEmpty()) {
        out.error(4060, 1, 11, QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed. (%2)")
                                   .arg(database, storeError), ServerName, 1);
        out.done(DoneKind::Done, DoneError, 0, 0);
        send(out.bytes());
        return;
    }
    out.envChange(EnvDatabase, database, QStringLiteral("master"));
    out.info(5701, 2, 0, QStringLiteral("Changed database context to '%1'.").arg(database), ServerName, 1);
    out.envChangeBytes(EnvCollation, koreanCollation(), {});
    out.envChange(EnvLanguage, QStringLiteral("us_english"), QString());
    out.info(5703, 1, 0, QStringLiteral("Changed language setting to us_english."), ServerName, 1);
    out.loginAck(QStringLiteral("knitfloor SQL Server stand-in"));
    out.envChange(EnvPacketSize, QString::number(m_packetSize), QStringLiteral("4096"));
    out.done(DoneKind::Done, DoneFinal, 0, 0);
    m_loggedIn = true;
    send(out.bytes());
}

void Session::attention()
{
    // While cancels are ignored, nothing is sent and the driver goes on waiting.
    if (m_silent || m_server.control().cancelsIgnored())
        return;
    // The engine's cancel tokens are followed by a DONE carrying the attention flag; any queued
    // message is then taken.
    TokenWriter out = m_engine.cancel();
    out.done(DoneKind::Done, DoneAttention, 0, 0);
    send(out.bytes());
    takeNext();
}

void Session::transactionRequest(const QByteArray& payload)
{
    const QByteArray request = afterHeaders(payload);
    // A request too short to hold a type reads as type 0.
    const quint16 type = request.size() >= 2 ? qFromLittleEndian<quint16>(request.constData()) : 0;
    // COMMIT and ROLLBACK: a name (B_VARCHAR), then a flag byte whose bit 0
    // asks for a new transaction right after.
    bool beginNew = false;
    if ((type == 7 || type == 8) && request.size() >= 3) {
        // The name's length byte counts characters, hence the factor 2. A name "t1" gives length
        // 2, 4 bytes, so the flag sits at index 7.
        const int nameBytes = quint8(request.at(2)) * 2;
        if (request.size() > 3 + nameBytes)
            beginNew = (request.at(3 + nameBytes) & 0x01) != 0;
    }
    // Nothing is sent when the engine returns no answer.
    if (const std::optional<QByteArray> answer = m_engine.transactionRequest(type, beginNew))
        send(*answer);
}

} // namespace knit::standin
