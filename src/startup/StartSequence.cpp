/*
 * Runs the program's start: the single-instance lock, a warning on standard error about who can
 * read the settings file, the connection host built from the settings file, and then record
 * access, the report data source and the main window. Each failing step writes its reason to
 * standard error and shows one message box. The StartedProgram result carries either a window or
 * an exit status. reasonOf turns any caught exception into the reason text used by both.
 */
#include "StartSequence.h"

#include "ReportDsn.h"
#include "SettingsProtection.h"
#include "SettingsStore.h"
#include "platform/DeviceSettings.h"
#include "platform/OperatorLanguage.h"
#include "platform/db/DbConnection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <exception>

namespace knit {

namespace {

// The reason of an exception, as its text.
QString reasonOf(const std::exception_ptr& error)
{
    try {
        // The exception is rethrown so it can be matched by type; the three specific types are
        // tried before std::exception, so their own message() is used.
        std::rethrow_exception(error);
    } catch (const db::DbError& e) {
        return e.message();
    } catch (const SettingsError& e) {
        return e.message();
    } catch (const DataAccessError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        // This covers any exception that matches none of the types above.
        return QStringLiteral("Unexpected error.");
    }
}

// The reason also goes to the standard error stream, for whoever looks after
// the PC: the boxes do not name it.
void reportToConsole(const QString& what, const QString& reason)
{
    QTextStream(stderr) << "knitfloor: " << what << ": " << reason << Qt::endl;
}

} // namespace

Message alreadyRunningMessage()
{
    // The box shows the Korean line, then the translated line, separated by a blank line.
    return {QCoreApplication::translate("startup", "Warning"),
            QStringLiteral("프로그램이 이미 실행중입니다.     \r\n\r\n")
                + QCoreApplication::translate("startup", "The program is already running.     "),
            MsgIcon::Information, MsgButtons::Ok};
}

namespace {

QString errorTitle()
{
    // The initialisation failure box and the start failure box share this title.
    return QStringLiteral("에러") + withOperatorLine(QStringLiteral(" · "), QCoreApplication::translate("startup", "Error"));
}

} // namespace

Message initFailureMessage()
{
    return {errorTitle(),
            QStringLiteral("프로그램 초기화에 실패하여 강제종료됩니다.\n프로그램 종료후 다시 시도해 주십시요.")
                + withOperatorLine(QStringLiteral("\n\n"),
                                   QCoreApplication::translate("startup",
                                                               "The program could not be prepared and ends.\n"
                                                               "Start it again once it has ended.")),
            MsgIcon::Exclamation, MsgButtons::Ok};
}

Message startFailureMessage(const QString& reason)
{
    // The reason follows a blank line, and it is the same text that reportToConsole writes.
    return {errorTitle(),
            QStringLiteral("프로그램을 시작하지 못하여 종료됩니다.\r\n\r\n")
                + QCoreApplication::translate("startup", "The program could not start and will end.")
                + QStringLiteral("\r\n\r\n") + reason,
            MsgIcon::Exclamation, MsgButtons::Ok};
}

std::unique_ptr<ConnectionHost> sbProgram_Init(MessageService& messages)
{
    // catch(...) catches the SettingsError from any of the four fnConfigItem calls, as well as
    // anything else thrown while loading the options or opening the connection.
    try {
        auto host = std::make_unique<ConnectionHost>();
        // Each setter reads the settings file through its own fnConfigItem call, so the file is
        // opened and read four times here.
        host->setUserID(fnConfigItem(ConfigItem::UserId));
        host->setPassword(fnConfigItem(ConfigItem::Password));
        host->setDatabase(fnConfigItem(ConfigItem::Database));
        host->setServer(fnConfigItem(ConfigItem::Server));
        // An embedded store's file is named relative to the settings file.
        host->setBaseDir(QFileInfo(settingsFilePath()).absolutePath());
        host->setOdbcOptions(DeviceSettings::load().database);
        // Only an error counts as a failure; the flag is not examined.
        (void)host->OpenConnection();
        return host;
    } catch (...) {
        // When an exception is thrown, host goes out of scope and the partly set-up ConnectionHost
        // is destroyed.
        reportToConsole(QStringLiteral("initialisation failed"), reasonOf(std::current_exception()));
        messages.show(initFailureMessage());
        return nullptr;
    }
}

StartedProgram runStartSequence(MessageService& messages, SingleInstance& instance, const WindowFactory& makeWindow)
{
    StartedProgram started;
    // Only a lock held by this process lets the start go on; both other outcomes return at once.
    switch (instance.acquire()) {
    case SingleInstance::Lock::Held:
        break;
    case SingleInstance::Lock::HeldByAnother:
        // ExitAlreadyRunning is 0, so a second start ends without an error status.
        messages.show(alreadyRunningMessage());
        started.exitStatus = ExitAlreadyRunning;
        return started;
    case SingleInstance::Lock::NotCreated: {
        // No other copy is known to run: say what keeps this one from starting.
        const QString reason = instance.failure();
        reportToConsole(QStringLiteral("start failed"), reason);
        messages.show(startFailureMessage(reason));
        started.exitStatus = ExitStartFailed;
        return started;
    }
    }

    // Production comes first: a settings file others can read is named with
    // its mend for whoever looks after the PC, and the start goes on.
    const QString exposed = settingsAccessWarning();
    // The start goes on whether or not there is a warning.
    if (!exposed.isEmpty())
        reportToConsole(QStringLiteral("warning"), exposed);

    started.host = sbProgram_Init(messages);
    // sbProgram_Init has already reported the reason and shown its box, so only the status is set
    // here.
    if (!started.host) {
        started.exitStatus = ExitInitFailed;
        return started;
    }

    try {
        auto db = std::make_unique<RecordAccess>();
        const std::shared_ptr<db::DbConnection> connection = started.host->Connection();
        // OpenConnection's result is not checked, so a missing connection is caught here and
        // turned into a start failure.
        if (!connection)
            throw DataAccessError(QStringLiteral("The database connection did not open."));
        db->SetConnection(connection);

        // The report data source is set up after Db is attached and before the window; anything it
        // throws is caught below.
        sbReportDSN();

        // Db moves into the factory, and the host stays in started, where it is declared before
        // the window so that it outlives it.
        started.window = makeWindow(*started.host, std::move(db), messages);
        if (!started.window)
            throw std::runtime_error("The main window could not be created.");
    } catch (...) {
        // This makes running() false on every failure path.
        started.window.reset();
        const QString reason = reasonOf(std::current_exception());
        reportToConsole(QStringLiteral("start failed"), reason);
        messages.show(startFailureMessage(reason));
        started.exitStatus = ExitStartFailed;
    }
    return started;
}

} // namespace knit
