#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace knit::test {

class FaultProxyThread;
struct FaultProxyControl;

// Which way bytes travel through the proxy.
enum class Toward {
    Server, // what the client sends
    Client, // the server's answers
};

// One fault of the link, struck once at its point on whichever connection
// reaches that point first, counted from the moment it is armed.
struct LinkFault {
    enum class Kind {
        Delay, // from the point on, each chunk that way is held delayMs first
        Stall, // from the point on, nothing more goes that way; the sockets stay open
        Reset, // both sockets are closed with a reset (RST)
        Cut,   // both sockets are closed (FIN)
    };
    Kind kind = Kind::Cut;
    Toward toward = Toward::Server;

    // The point, one of:
    //  - after this many more bytes that way (exactly: the rest of the chunk
    //    is held back, stalled or lost);
    std::optional<qint64> afterBytes{};
    //  - at the client's bytes for which `request` says yes (it sees all the
    //    bytes sent toward the server since the fault was armed): the
    //    matching bytes never reach the server; with `atAnswer`, they do,
    //    and the fault strikes at the first bytes of the server's answer
    //    (which never reach the client): the request reached the server.
    std::function<bool(const QByteArray& sentSinceArmed)> request{};
    bool atAnswer = false;

    int delayMs = 0; // Delay
    // Stall: whether the server's socket stays open once the client gives up
    // and closes its own (a switch gone dead passes no FIN either); by
    // default the close goes through, as on a link that came back.
    bool keepServerOpen = false;
};

// Whether the bytes hold the text as a TDS client sends SQL (UTF-16LE).
bool holdsSqlText(const QByteArray& bytes, const QString& text);
// Whether the bytes hold a transaction-manager request of the given type
// (5 begin, 7 commit, 8 rollback), as a driver in manual-commit mode sends.
bool holdsTransactionRequest(const QByteArray& bytes, int type);

// A TCP proxy between a client (the FreeTDS driver) and a server (the SQL
// Server stand-in) that breaks the link at chosen or random points: delays,
// stalls, resets and cuts in either direction, on the sockets themselves,
// so that the client's driver meets them as it would meet a real network.
// It runs in a thread of its own; every call below is thread-safe.
//
//     FaultProxy proxy;
//     proxy.start(server.port());
//     ... connect to "127.0.0.1," + proxy.port() ...
//     proxy.arm({.kind = LinkFault::Kind::Cut, .request = commitText, .atAnswer = true});
class FaultProxy {
public:
    FaultProxy();
    ~FaultProxy(); // stops it
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    // Listens on 127.0.0.1 (a port of the system's choice) and forwards each
    // connection to 127.0.0.1:targetPort.
    void start(quint16 targetPort);
    // Closes every link and the listener.
    void stop();
    quint16 port() const;
    // "127.0.0.1,PORT": the server setting that names the proxy.
    QString server() const;

    // Arms one fault (replacing one not yet struck).
    void arm(const LinkFault& fault);
    // Whether the armed fault has struck.
    bool struck() const;
    // From now on every new connection gets, with the given chance (0..1), one
    // fault of a random kind, way and point within its first `withinBytes`
    // bytes that way, drawn from `seed`; delays and stalls last `holdMs`.
    // A chance of 0 ends it.
    void randomFaults(quint32 seed, double chance, qint64 withinBytes, int holdMs);
    // While on, a new connection is closed at once: the server cannot be reached.
    void refuseConnections(bool on);
    // Closes every open link (as if the network dropped them all).
    void dropAll();

    // Connections made through the proxy, and faults struck, since start.
    int connections() const;
    int faultsStruck() const;

private:
    std::shared_ptr<FaultProxyControl> m_control;
    std::unique_ptr<FaultProxyThread> m_thread;
};

} // namespace knit::test
