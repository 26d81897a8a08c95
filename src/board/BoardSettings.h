#pragma once

// The shift board's settings: the [board] section of knitfloor.ini in the
// system directory, beside the terminal's own sections.
//
//   [board]
//   listen=127.0.0.1:8080   ; address and port of the web page; 0.0.0.0:8080 opens it to the network
//   refresh_seconds=15      ; how often the database is read and the page asks for its data
//   idle_minutes=60         ; a machine without a roll for longer turns amber, twice as long red
//   rotate_seconds=20       ; how long the big screen (?screen=floor) shows each section
//   language=en             ; the second line of the page's texts: en, vi, or xx (knitfloor_xx.qm)
//   settings=               ; the settings record with the board's login (read rights are enough);
//                           ; default: the terminal's ZELCONF_VIET.DAT
//
// A value that cannot be read keeps its default; each such value is named in
// problems() so that the program can say so once at its start.

#include <QString>
#include <QStringList>

namespace knit::board {

struct ListenAddress {
    QString host = QStringLiteral("127.0.0.1"); // an IPv4 or IPv6 address, never a name
    quint16 port = 8080;                        // 0: any free port (tests)

    // "127.0.0.1:8080", "[::1]:8080"
    QString text() const;
    bool operator==(const ListenAddress&) const = default;
};

struct BoardSettings {
    ListenAddress listen;
    int refreshSeconds = DefaultRefreshSeconds;
    int idleMinutes = DefaultIdleMinutes;
    int rotateSeconds = DefaultRotateSeconds;
    QString language = QStringLiteral("en");
    // Absolute path of the settings record the board logs in with.
    QString settingsRecord;

    static constexpr int DefaultRefreshSeconds = 15;
    static constexpr int DefaultIdleMinutes = 60;
    static constexpr int DefaultRotateSeconds = 20;

    // Values of the file that could not be read, one sentence each.
    const QStringList& problems() const { return m_problems; }

    // From knitfloor.ini in the system directory; a missing file gives the defaults.
    static BoardSettings load();
    // From the given file; the settings record defaults to ZELCONF_VIET.DAT
    // beside it, and a relative settings= is taken from its folder.
    static BoardSettings loadFile(const QString& iniPath);

    // "host:port" or "[v6]:port" with a numeric address; nothing when the text is no such address.
    static bool parseListen(const QString& text, ListenAddress* out);

private:
    QStringList m_problems;
};

} // namespace knit::board
