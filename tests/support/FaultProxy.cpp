/*
 * Runs a loopback TCP proxy on its own thread and injects faults into the byte streams it relays.
 * FaultProxy, used from the test's thread, starts a FaultProxyThread whose run() builds a
 * ProxyServer and runs its event loop. Each accepted socket becomes a Link that dials the target
 * port and relays chunks both ways. FaultProxyControl is the only state shared across threads:
 * arm(), randomFaults() and refuseConnections() write it under its mutex, and links read it for
 * each chunk and record faults back into it. start() must return before port() or dropAll() mean
 * anything, and stop() ends the loop and joins the thread.
 */
#include "FaultProxy.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>
#include <QtEndian>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

#include <deque>
#include <random>
#include <stdexcept>

namespace knit::test {

// What the test's thread sets and the proxy's thread reads.
struct FaultProxyControl {
    // Guards every field below; both the test's thread and the proxy's thread lock it.
    mutable QMutex mutex;
    // The fault from arm(), shared by all links and cleared by the link that takes it.
    std::optional<LinkFault> armed;
    quint64 generation = 0; // counts arm() calls: each one starts the links' counting afresh
    bool struck = false;
    bool refuse = false;
    bool random = false;
    // Seeded by randomFaults() and drawn from only in drawFault(), so a seed replays the same
    // faults for the same order of connections.
    std::mt19937 rng;
    double chance = 0;
    qint64 withinBytes = 0;
    int holdMs = 0;
    int connections = 0;
    int faults = 0;

    // A random fault for a new connection, or none.
    std::optional<LinkFault> drawFault()
    {
        QMutexLocker lock(&mutex);
        // Returns before drawing when random is off, so the generator does not advance then; when
        // on, a draw at or above chance means no fault, e.g. chance 0.25 faults about one
        // connection in four.
        if (!random || std::uniform_real_distribution<double>(0, 1)(rng) >= chance)
            return std::nullopt;
        LinkFault f;
        // Chooses among the four kinds by their enumerator positions 0..3.
        f.kind = static_cast<LinkFault::Kind>(std::uniform_int_distribution<int>(0, 3)(rng));
        f.toward = std::uniform_int_distribution<int>(0, 1)(rng) == 0 ? Toward::Server : Toward::Client;
        // Inclusive range: withinBytes 100 gives a point from 0 to 100, and a negative value
        // clamps to 0, which strikes at the first chunk that way.
        f.afterBytes = std::uniform_int_distribution<qint64>(0, std::max<qint64>(0, withinBytes))(rng);
        f.delayMs = holdMs;
        return f;
    }
};

// Encodes each UTF-16 unit as two little-endian bytes ("ab" becomes 61 00 62 00) and searches for
// them; the text must sit contiguously in bytes to match.
bool holdsSqlText(const QByteArray& bytes, const QString& text)
{
    QByteArray pattern(text.size() * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), pattern.data() + 2 * i);
    return bytes.contains(pattern);
}

bool holdsTransactionRequest(const QByteArray& bytes, int type)
{
    // TDS packets in a row: type, status, length (big-endian) in an 8-byte
    // header; a transaction-manager request (type 0x0E) has ALL_HEADERS
    // (its length first, little-endian) and then the request's type.
    constexpr int header = 8;
    // at walks packet starts and stops once fewer than a full header remain.
    qsizetype at = 0;
    while (at + header <= bytes.size()) {
        // The length counts the whole packet, header included, so it is also the step to the next
        // packet.
        const int length = qFromBigEndian<quint16>(bytes.constData() + at + 2);
        // A length below the header size could never advance, so the scan gives up and reports no
        // match.
        if (length < header)
            return false;
        if (quint8(bytes.at(at)) == 0x0E && at + header + 4 <= bytes.size()) {
            const quint32 headers = qFromLittleEndian<quint32>(bytes.constData() + at + header);
            // The offset takes the ALL_HEADERS length as counting its own four bytes; a length of
            // 22 puts the request type at packet offset 30.
            const qsizetype request = at + header + qsizetype(headers);
            // A type lying past the end of the buffer is not matched; the scan moves on.
            if (request + 2 <= bytes.size() && qFromLittleEndian<quint16>(bytes.constData() + request) == type)
                return true;
        }
        at += length;
    }
    return false;
}

namespace {

// Closes a socket with a reset instead of the usual FIN.
void resetSocket(QTcpSocket* socket)
{
    if (!socket)
        return;
    // SO_LINGER with a zero timeout makes the close send RST instead of FIN; it has to be set
    // before abort() releases the descriptor.
    const qintptr descriptor = socket->socketDescriptor();
    if (descriptor != -1) {
        linger l{};
        l.l_onoff = 1;
        l.l_linger = 0;
#ifdef _WIN32
        ::setsockopt(static_cast<SOCKET>(descriptor), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l),
                     sizeof(l));
#else
        ::setsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_LINGER, &l, sizeof(l));
#endif
    }
    socket->abort();
}

// One connection through the proxy: the client's socket, the server's, and
// what flows between them.
class Link : public QObject {
public:
    // Both sockets become children, so deleting the link frees them; own is this connection's
    // drawn fault, consulted only while nothing is armed.
    Link(FaultProxyControl& control, QTcpSocket* client, quint16 targetPort, std::optional<LinkFault> own)
        : m_control(control), m_client(client), m_server(new QTcpSocket(this))
    {
        client->setParent(this);
        if (own)
            m_own = Plan{*own};
        // The lambdas capture &f, which stays valid because m_flows is a member array that lives
        // as long as the link.
        for (Flow& f : m_flows) {
            f.timer.setSingleShot(true);
            connect(&f.timer, &QTimer::timeout, this, [this, &f] { flushDelayed(f); });
        }
        connect(m_client, &QTcpSocket::readyRead, this, [this] { received(Toward::Server); });
        connect(m_server, &QTcpSocket::readyRead, this, [this] { received(Toward::Client); });
        // Client bytes that arrived before the target accepted are sent first, keeping their
        // order.
        connect(m_server, &QTcpSocket::connected, this, [this] {
            m_serverUp = true;
            write(Toward::Server, std::exchange(m_beforeConnected, {}));
        });
        connect(m_client, &QTcpSocket::disconnected, this, [this] { hungUp(true); });
        connect(m_server, &QTcpSocket::disconnected, this, [this] { hungUp(false); });
        // Only a failure to connect closes the link here; later errors are left to the
        // disconnected handlers.
        connect(m_server, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
            if (!m_serverUp)
                close(false);
        });
        m_server->connectToHost(QHostAddress::LocalHost, targetPort);
    }

    // Both sockets closed: with a reset, or with a FIN after what was written.
    void close(bool reset)
    {
        // Idempotent, since hungUp, strike and dropAll can each reach it for the same link.
        if (m_closed)
            return;
        m_closed = true;
        for (QTcpSocket* s : {m_client, m_server}) {
            if (reset)
                resetSocket(s);
            else
                s->disconnectFromHost();
        }
        // Deferred, because close usually runs inside a socket's own signal handler.
        deleteLater();
    }

private:
    // A fault's progress on this link: bytes counted toward afterBytes, bytes fed to request, and
    // whether it awaits the answer or is spent.
    struct Plan {
        LinkFault fault;
        qint64 counted = 0;
        QByteArray seen{};
        bool awaitingAnswer = false;
        bool done = false;
    };
    // One per direction: index 0 toward the server, 1 toward the client.
    struct Flow {
        bool stalled = false;
        int delayMs = 0;
        std::deque<std::pair<QDeadlineTimer, QByteArray>> delayed;
        QTimer timer;
    };

    Flow& flow(Toward t) { return m_flows[t == Toward::Server ? 0 : 1]; }
    QTcpSocket* socketToward(Toward t) { return t == Toward::Server ? m_server : m_client; }

    // The fault that applies now: an armed one first, else this link's own.
    Plan* activePlan()
    {
        {
            QMutexLocker lock(&m_control.mutex);
            if (m_control.armed) {
                // A new arm() bumps generation, so this link restarts the plan with nothing
                // counted or seen, making afterBytes count from the arming.
                if (m_globalGeneration != m_control.generation) {
                    m_global = Plan{*m_control.armed};
                    m_globalGeneration = m_control.generation;
                }
                return &m_global;
            }
        }
        return m_own && !m_own->done ? &*m_own : nullptr;
    }

    // Marks the plan spent first, so a lost race still stops this link retrying it; for the shared
    // fault only a link whose generation still matches wins, clearing armed and setting struck.
    bool take(Plan* plan)
    {
        plan->done = true;
        QMutexLocker lock(&m_control.mutex);
        if (plan == &m_global) {
            // Another link may have struck it first.
            if (!m_control.armed || m_control.generation != m_globalGeneration)
                return false;
            m_control.armed.reset();
            m_control.struck = true;
        }
        ++m_control.faults;
        return true;
    }

    void strike(Plan* plan, Toward toward)
    {
        if (!take(plan))
            return;
        const LinkFault& f = plan->fault;
        switch (f.kind) {
        case LinkFault::Kind::Delay: flow(toward).delayMs = f.delayMs; break;
        case LinkFault::Kind::Stall:
            flow(toward).stalled = true;
            m_keepServerOpen = f.keepServerOpen;
            break;
        case LinkFault::Kind::Reset: close(true); break;
        case LinkFault::Kind::Cut: close(false); break;
        }
    }

    // Loops because an afterBytes strike splits a chunk. With afterBytes 10, counted 6 and a
    // 9-byte chunk, left is 4: four bytes pass, the fault strikes, and the other five re-enter
    // with the plan spent, going through the new Delay or Stall state, or nowhere if the link
    // closed.
    void received(Toward toward)
    {
        QTcpSocket* from = toward == Toward::Server ? m_client : m_server;
        QByteArray chunk = from->readAll();
        while (!chunk.isEmpty() && !m_closed) {
            Plan* plan = activePlan();
            if (!plan || plan->done) {
                write(toward, chunk);
                return;
            }
            const LinkFault& f = plan->fault;
            // With atAnswer matched, client bytes keep flowing, and the first server chunk strikes
            // before it is written, so a Cut or Reset loses it.
            if (plan->awaitingAnswer) {
                if (toward == Toward::Client)
                    strike(plan, Toward::Client);
                write(toward, chunk);
                return;
            }
            if (f.toward != toward) {
                write(toward, chunk);
                return;
            }
            if (f.afterBytes) {
                const qint64 left = *f.afterBytes - plan->counted;
                if (chunk.size() < left) {
                    plan->counted += chunk.size();
                    write(toward, chunk);
                    return;
                }
                write(toward, chunk.left(left));
                chunk = chunk.mid(left);
                strike(plan, toward);
                continue;
            }
            // seen gathers everything sent toward the server since the plan began, so a request
            // split across chunks still matches; without atAnswer the match strikes before the
            // chunk is written.
            if (f.request && toward == Toward::Server) {
                plan->seen += chunk;
                if (!f.request(plan->seen)) {
                    write(toward, chunk);
                    return;
                }
                if (f.atAnswer) {
                    plan->awaitingAnswer = true;
                    write(toward, chunk);
                    return;
                }
                strike(plan, toward);
                continue;
            }
            // No point applies to this direction, so the chunk passes unchanged.
            write(toward, chunk);
            return;
        }
    }

    void write(Toward toward, const QByteArray& bytes)
    {
        if (bytes.isEmpty() || m_closed)
            return;
        Flow& f = flow(toward);
        if (f.stalled)
            return; // swallowed: nothing more goes that way
        if (toward == Toward::Server && !m_serverUp) {
            m_beforeConnected += bytes;
            return;
        }
        // Once anything is queued, later chunks queue behind it even with delayMs 0, so order
        // holds.
        if (f.delayMs > 0 || !f.delayed.empty()) {
            f.delayed.emplace_back(QDeadlineTimer(f.delayMs), bytes);
            if (!f.timer.isActive())
                f.timer.start(std::max<qint64>(1, f.delayed.front().first.remainingTime()));
            return;
        }
        socketToward(toward)->write(bytes);
    }

    void flushDelayed(Flow& f)
    {
        // The direction is recovered from which array slot f is.
        const Toward toward = &f == &m_flows[0] ? Toward::Server : Toward::Client;
        while (!f.delayed.empty() && f.delayed.front().first.hasExpired()) {
            // Entries coming due after a close or stall are dropped but still popped, so the queue
            // drains.
            if (!m_closed && !f.stalled)
                socketToward(toward)->write(f.delayed.front().second);
            f.delayed.pop_front();
        }
        if (!f.delayed.empty())
            f.timer.start(std::max<qint64>(1, f.delayed.front().first.remainingTime()));
    }

    // One side hung up: the other follows, unless a stall keeps the
    // server's side open (a dead switch passes no FIN).
    void hungUp(bool client)
    {
        if (m_closed)
            return;
        // Aborting only the client leaves m_closed false and the link alive, so the server socket
        // stays open until dropAll or the server's destruction on stop.
        if (client && m_keepServerOpen) {
            m_client->abort();
            return;
        }
        close(false);
    }

    FaultProxyControl& m_control;
    QTcpSocket* m_client;
    QTcpSocket* m_server;
    bool m_serverUp = false;
    bool m_closed = false;
    bool m_keepServerOpen = false;
    QByteArray m_beforeConnected;
    Flow m_flows[2];
    std::optional<Plan> m_own;
    // This link's copy of the armed fault; generation starts at 0 and arm() increments it, so the
    // first arm always differs from m_globalGeneration.
    Plan m_global;
    quint64 m_globalGeneration = 0;
};

class ProxyServer : public QObject {
public:
    ProxyServer(std::shared_ptr<FaultProxyControl> control, quint16 targetPort)
        : m_control(std::move(control)), m_targetPort(targetPort)
    {
    }

    // Port 0 lets the system choose; returns the error text, or an empty string when listening,
    // which run() uses to decide whether to enter the loop.
    QString listen()
    {
        if (!m_listener.listen(QHostAddress::LocalHost, 0))
            return m_listener.errorString();
        connect(&m_listener, &QTcpServer::newConnection, this, [this] { accept(); });
        return {};
    }
    quint16 port() const { return m_listener.serverPort(); }

    void dropAll()
    {
        // Links that closed and deleted themselves show up as null QPointers and are skipped.
        for (const QPointer<Link>& link : std::as_const(m_links))
            if (link)
                link->close(false);
        m_links.clear();
    }

private:
    void accept()
    {
        while (QTcpSocket* socket = m_listener.nextPendingConnection()) {
            bool refuse = false;
            {
                // The refuse flag is read and the count bumped under one lock, so refused
                // connections are not counted.
                QMutexLocker lock(&m_control->mutex);
                refuse = m_control->refuse;
                if (!refuse)
                    ++m_control->connections;
            }
            if (refuse) {
                // A refused connection gets an RST and never reaches the target.
                resetSocket(socket);
                socket->deleteLater();
                continue;
            }
            // drawFault() takes the control mutex itself, so it runs only after the lock above is
            // released.
            auto* link = new Link(*m_control, socket, m_targetPort, m_control->drawFault());
            link->setParent(this);
            // Prunes links already gone so the list does not grow with every connection.
            m_links.removeIf([](const QPointer<Link>& l) { return l.isNull(); });
            m_links.append(link);
        }
    }

    std::shared_ptr<FaultProxyControl> m_control;
    quint16 m_targetPort;
    QTcpServer m_listener;
    QList<QPointer<Link>> m_links;
};

} // namespace

// The proxy's thread: builds the server there and runs its event loop.
class FaultProxyThread : public QThread {
public:
    FaultProxyThread(std::shared_ptr<FaultProxyControl> control, quint16 targetPort)
        : m_control(std::move(control)), m_targetPort(targetPort)
    {
    }

    // Blocks until run() has published its result, then throws if listening failed or returns the
    // port; later calls return at once.
    quint16 waitUntilListening()
    {
        QMutexLocker lock(&m_mutex);
        while (!m_started)
            m_ready.wait(&m_mutex);
        if (!m_error.isEmpty())
            throw std::runtime_error(QStringLiteral("The fault proxy cannot start: %1").arg(m_error).toStdString());
        return m_port;
    }

    // BlockingQueuedConnection makes the caller wait until the proxy's thread has closed every
    // link; the copied QPointer is checked again there in case the server is gone.
    void dropAll()
    {
        QMutexLocker lock(&m_mutex);
        if (m_server)
            QMetaObject::invokeMethod(m_server, [server = m_server] {
                if (server)
                    static_cast<ProxyServer*>(server.data())->dropAll();
            }, Qt::BlockingQueuedConnection);
    }

protected:
    void run() override
    {
        // The server lives on this thread's stack, so its sockets and timers belong to this thread
        // and its links are destroyed when run() returns.
        ProxyServer server(m_control, m_targetPort);
        const QString error = server.listen();
        {
            QMutexLocker lock(&m_mutex);
            m_started = true;
            m_error = error;
            m_port = server.port();
            m_server = &server;
            m_ready.wakeAll();
        }
        // On a listen failure the thread ends at once, and the waiting caller throws.
        if (error.isEmpty())
            exec();
        QMutexLocker lock(&m_mutex);
        m_server = nullptr;
    }

private:
    std::shared_ptr<FaultProxyControl> m_control;
    quint16 m_targetPort;
    QMutex m_mutex;
    QWaitCondition m_ready;
    bool m_started = false;
    quint16 m_port = 0;
    QString m_error;
    QPointer<QObject> m_server;
};

FaultProxy::FaultProxy() : m_control(std::make_shared<FaultProxyControl>()) {}

FaultProxy::~FaultProxy()
{
    stop();
}

void FaultProxy::start(quint16 targetPort)
{
    // Stopping first lets a second start replace a running proxy; waiting for listening makes
    // port() ready on return and makes a listen failure throw here.
    stop();
    m_thread = std::make_unique<FaultProxyThread>(m_control, targetPort);
    m_thread->start();
    m_thread->waitUntilListening();
}

void FaultProxy::stop()
{
    if (!m_thread)
        return;
    // quit() ends exec(), wait() joins, and the server and its links are destroyed as run()
    // returns.
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
}

quint16 FaultProxy::port() const
{
    // 0 while not started.
    return m_thread ? m_thread->waitUntilListening() : 0;
}

QString FaultProxy::server() const
{
    return QStringLiteral("127.0.0.1,%1").arg(port());
}

void FaultProxy::arm(const LinkFault& fault)
{
    QMutexLocker lock(&m_control->mutex);
    m_control->armed = fault;
    // Bumping generation makes every link restart its copy, so a fault replaced before it struck
    // never strikes.
    ++m_control->generation;
    m_control->struck = false;
}

bool FaultProxy::struck() const
{
    QMutexLocker lock(&m_control->mutex);
    return m_control->struck;
}

void FaultProxy::randomFaults(quint32 seed, double chance, qint64 withinBytes, int holdMs)
{
    QMutexLocker lock(&m_control->mutex);
    // A chance of 0 or below turns random faults off, and the generator is reseeded either way.
    m_control->random = chance > 0;
    m_control->rng.seed(seed);
    m_control->chance = chance;
    m_control->withinBytes = withinBytes;
    m_control->holdMs = holdMs;
}

void FaultProxy::refuseConnections(bool on)
{
    QMutexLocker lock(&m_control->mutex);
    m_control->refuse = on;
}

void FaultProxy::dropAll()
{
    if (m_thread)
        m_thread->dropAll();
}

int FaultProxy::connections() const
{
    QMutexLocker lock(&m_control->mutex);
    return m_control->connections;
}

int FaultProxy::faultsStruck() const
{
    QMutexLocker lock(&m_control->mutex);
    return m_control->faults;
}

} // namespace knit::test
