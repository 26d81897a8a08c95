#pragma once

namespace knit::db {

// Whether the link to SQL Server is encrypted, as the [database] encrypt
// setting names it.
enum class Encryption {
    Optional,  // encrypted where the server offers it (the older drivers' way)
    Mandatory, // always encrypted; the server's certificate checked unless trusted
    Strict,    // always encrypted from the first byte (TDS 8), certificate always checked
};

// How a change's transaction is begun and ended on SQL Server.
enum class TransactionControl {
    // What the driver's maker documents: the driver's own calls on
    // Microsoft's drivers, batch text on FreeTDS (transactionControlFor).
    AsDocumented,
    // BEGIN TRANSACTION travels with the transaction's first batch and COMMIT
    // TRANSACTION with its last; the driver stays in autocommit mode.
    BatchText,
    // The driver's manual-commit mode and SQLEndTran; a change that is one
    // statement runs whole in autocommit mode, without either.
    DriverCalls,
};

// How the program reaches SQL Server over ODBC: the [database] settings of
// knitfloor.ini. Plain values, so that the settings reader needs no ODBC.
struct OdbcOptions {
    // Seconds a request (a statement, a begin, a commit, a rollback) may wait
    // for its answer before the driver gives up on it (0: no limit).
    // Everything runs on the window thread: without a limit, a link that dies
    // without closing would freeze the screen until TCP gives up.
    int statementTimeoutSeconds = 30;
    Encryption encryption = Encryption::Optional;
    // Accept the server's certificate without checking who signed it (a
    // server with a self-signed certificate, as on-premises servers often
    // have). Does not apply to Strict, which always checks.
    bool trustServerCertificate = false;
    // Seconds a connection opened afresh after a failed link may take to
    // log in: it is made on the window thread, in the middle of the floor's
    // work, where the first one at the start may take longer.
    int renewLoginTimeoutSeconds = 3;
    // Not a setting: the tests run Microsoft's form over FreeTDS with it.
    TransactionControl transactions = TransactionControl::AsDocumented;
};

} // namespace knit::db
