#pragma once

namespace knit::db {

// Whether the link to SQL Server is encrypted, as the [database] encrypt
// setting names it.
enum class Encryption {
    Optional,  // encrypted where the server offers it (the older drivers' way)
    Mandatory, // always encrypted; the server's certificate checked unless trusted
    Strict,    // always encrypted from the first byte (TDS 8), certificate always checked
};

// How the program reaches SQL Server over ODBC: the [database] settings of
// knitfloor.ini. Plain values, so that the settings reader needs no ODBC.
struct OdbcOptions {
    // Seconds a statement, a begin, a commit or a rollback may take before
    // the driver gives up on it (0: no limit). Everything runs on the window
    // thread: without a limit, a link that dies without closing would freeze
    // the screen until TCP gives up.
    int statementTimeoutSeconds = 30;
    Encryption encryption = Encryption::Optional;
    // Accept the server's certificate without checking who signed it (a
    // server with a self-signed certificate, as on-premises servers often
    // have). Does not apply to Strict, which always checks.
    bool trustServerCertificate = false;
};

} // namespace knit::db
