/*
 * Builds and reads the worker pick list of one team and maps it onto the grid. readWorkerList
 * keeps the first WorkerLimit rows while counting all of them. workerShownCell places each kept
 * worker, and foundWorkerCell finds the one whose shown text matches a caption. workerPageOf and
 * workerPage then turn that cell into the page to open.
 */
#include "WorkerList.h"

#include "startup/RowReader.h"

#include <QCoreApplication>

#include <array>

namespace knit {

namespace {

const QString CrLf = QStringLiteral("\r\n");

} // namespace

QString workerTeamCode(int index)
{
    static const std::array<QString, WorkerTeamCount> codes = {
        QStringLiteral("3011"), QStringLiteral("3012"), QStringLiteral("3013"), QStringLiteral("3021"),
        QStringLiteral("3022"), QStringLiteral("3023"), QStringLiteral("3031"),
    };
    if (index < 1 || index > WorkerTeamCount)
        return {};
    return codes[size_t(index - 1)];
}

Statement workerListStatement(const QString& teamCode)
{
    Statement s;
    s << " SELECT TEAM_CODE, EMP_CODE, EMP_KNAME " << CrLf << " FROM TCFUSER A " << CrLf
      << " WHERE USE_OX = '0' AND TEAM_CODE = '";
    s.text(teamCode);
    s << "' " << CrLf << " ORDER BY TEAM_CODE, EMP_KNAME ";
    return s;
}

QString WorkerEntry::shownText() const
{
    return name.trimmed() + CrLf + QLatin1Char('(') + code.trimmed() + QLatin1Char(')');
}

WorkerListResult readWorkerList(RecordAccess& db, const Statement& statement)
{
    WorkerListResult result;
    result.ok = readEachRow(db, statement, [&](const RecordAccess& row) {
        // The count runs past the limit so callers can see that the list was cut: 85 rows give
        // reported 85 and 80 workers.
        if (++result.reported <= WorkerLimit)
            result.workers.push_back({row.FieldText(1), row.FieldText(2)});
    });
    return result;
}

Message tooManyWorkersMessage()
{
    return {QCoreApplication::translate("records", "Server Error"),
            QStringLiteral("등록된 작업자가 너무 많습니다.  관리자에게 문의 하십시오.     \r\n\r\n")
                + QCoreApplication::translate("records",
                                              "Too many registered workers, please contact the administrator     "),
            MsgIcon::Critical, MsgButtons::Ok};
}

WorkerCell workerShownCell(int index)
{
    // Example: index 23 is in pair 23 / 10 = 2, so column 2 * 2 + 2 = 6 and row 23 % 10 + 1 = 4.
    return {(index / WorkerRowsPerPair) * 2 + 2, index % WorkerRowsPerPair + 1};
}

std::optional<WorkerCell> foundWorkerCell(const std::vector<WorkerEntry>& workers, const QString& lblWorker)
{
    const QString wanted = lblWorker.trimmed();
    std::optional<WorkerCell> found;
    // A later equal worker wins, as the list remembers the last match.
    for (int i = 0; i < int(workers.size()); ++i)
        if (workers[size_t(i)].shownText() == wanted)
            found = workerShownCell(i);
    return found;
}

int workerPageOf(const WorkerCell& cell)
{
    // Columns 1 to 8 are page 1 and 9 to 16 are page 2, so column 10 is on page 2.
    return cell.column < WorkerSecondPageColumn ? 1 : 2;
}

WorkerPage workerPage(int page)
{
    // Any value other than 2 gives page 1.
    if (page == 2)
        return {WorkerSecondPageColumn, QStringLiteral("2/2"), false, true};
    return {1, QStringLiteral("1/2"), true, false};
}

} // namespace knit
