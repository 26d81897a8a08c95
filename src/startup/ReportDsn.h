#pragma once

#include <QList>
#include <QString>

namespace knit {

// The ODBC data source "ZELCONF_VIET" through which the PC's report engine
// reaches the terminal's database. It is (re)written at every start from the
// settings file, so a PC needs no manual ODBC set-up. The password is never
// part of it.

// One value to write: on Windows a registry value under HKEY_LOCAL_MACHINE
// (location = key path), elsewhere a value in unixODBC's system odbc.ini
// (location = section).
struct DataSourceValue {
    QString location;
    QString name;
    QString data; // null (QString()): the value is removed

    bool operator==(const DataSourceValue&) const = default;
};

// The connection settings that describe the data source.
struct ReportSource {
    QString server;
    QString userId;
    QString database;
    // The folder of the settings file: an embedded store's file is named
    // relative to it.
    QString settingsDir;
};

// The registry values of the data source on Windows: the DSN with the SQL
// Server driver of the system directory, the client alias of the server
// (TCP/IP, port 1433) and its protocol entry, and the DSN's entry among the
// data sources, in the order they are written. Nothing for the embedded
// store.
QList<DataSourceValue> windowsReportDataSource(const ReportSource& source, const QString& systemDir);

// The same data source for unixODBC: the DSN with the FreeTDS driver (the
// name under which it is registered), server and port in the form FreeTDS
// reads ("host" on port 1433, "host,port" as host and port, "host\instance"
// with no port, a port written earlier removed), database, last user and description, and its entry under [ODBC Data Sources]. For the
// embedded store the DSN names the SQLite3 ODBC driver and the store's file
// instead, so that reports reach the same data.
QList<DataSourceValue> unixOdbcReportDataSource(const ReportSource& source);

// Reads database, user ID and server from the settings file and writes the
// data source of this platform. A value that cannot be written is passed
// over (start-up goes on); an unreadable settings file throws SettingsError.
void sbReportDSN();

} // namespace knit
