#pragma once

#include "BatchEngine.h"
#include "TdsTokens.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <deque>

class QTcpSocket;

namespace knit::standin {

class Server;

// One client connection, the wire side: TDS packets in and out, pre-login,
// login, cancels (attention), the round-trip delay and the link's faults.
// The messages it reads (SQL batches, transaction-manager requests) go to
// the session's BatchEngine one at a time, in the order they came.
class Session : public QObject {
    Q_OBJECT
public:
    Session(Server& server, QTcpSocket* socket, int spid);
    ~Session() override;
    int spid() const { return m_spid; }
    // Its lock was granted: the parked statement goes on.
    void lockGranted();

private:
    struct Message {
        PacketType type;
        QByteArray payload;
    };

    void readPackets();
    void handle(const Message& message);
    void takeNext();
    void answerLogin(const QByteArray& login);
    void transactionRequest(const QByteArray& payload);
    void attention();
    void send(const QByteArray& tokens);
    void flush();
    void drop();
    void closed();

    Server& m_server;
    QTcpSocket* m_socket;
    const int m_spid;
    QByteArray m_input;
    PacketType m_messageType = PacketType::SqlBatch;
    QByteArray m_message;
    std::deque<Message> m_queue;
    std::deque<std::pair<QDeadlineTimer, QByteArray>> m_outgoing;
    QTimer m_sendTimer;
    int m_packetSize = 4096;
    bool m_loggedIn = false;
    bool m_silent = false; // the link went dead: nothing more is answered
    BatchEngine m_engine;
};

} // namespace knit::standin
