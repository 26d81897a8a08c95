/*
 * Reads the board's input from the database and turns each text field into a typed row.
 * readBoardInput takes the server time first, derives the current shift from it, and then runs the
 * machines statement and the rolls statement for that shift and the one before. Each row goes
 * through machineRow or rollRow. Any failure is rethrown as a BoardReadError: a bad number, an
 * unreadable stamp, too few columns, a refused statement, or a clock, data-access or connection
 * error. Callers therefore catch one type.
 */
#include "BoardReader.h"

#include "board/BoardStatements.h"
#include "startup/RecordAccess.h"
#include "startup/RowReader.h"
#include "terminal/ServerClock.h"

namespace knit::board {

namespace {

std::optional<double> optionalNumber(const QString& text, const char* what)
{
    // A blank or whitespace-only field means no value, not zero. Text that is not a number aborts
    // the whole read.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        throw BoardReadError(QStringLiteral("The %1 \"%2\" is no number.").arg(QLatin1String(what), text));
    return value;
}

// The value of the digits text[from, from + count), or -1.
int digits(const QString& text, int from, int count)
{
    // Any non-digit gives -1, which QDate and QTime then reject. For example, " 3" read as two
    // digits gives -1, while "03" gives 3.
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// A stamp as the database gives it ("YYYY-MM-DD HH:MM:SS", read field by
// field: a board reads thousands), as wall-clock time; invalid for NULL, an
// error for anything else that is no date and time.
QDateTime stamp(const QString& text)
{
    if (text.isEmpty())
        return {};
    // A fast path for the fixed layout, checked separator by separator. Any other layout, such as
    // one with fractional seconds, is left to parseServerTime.
    if (text.size() == 19 && text.at(4) == u'-' && text.at(7) == u'-' && text.at(10) == u' ' && text.at(13) == u':'
        && text.at(16) == u':') {
        const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
        const QTime time(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2));
        // A text that fits the layout but names no real date, such as a 30th of February, is not
        // rejected here. It falls through to parseServerTime, and throws if that also fails.
        if (date.isValid() && time.isValid())
            return QDateTime(date, time, Qt::UTC);
    }
    if (const std::optional<QDateTime> t = parseServerTime(text))
        return wallClock(*t);
    throw BoardReadError(QStringLiteral("The roll time \"%1\" is no date and time.").arg(text));
}

// A job date "YYYY/MM/DD"; invalid for anything else.
QDate jobDate(const QString& text)
{
    // Unlike stamp, a bad job date gives an invalid QDate instead of an error. Non-digits also end
    // up invalid, through digits returning -1.
    if (text.size() != 10 || text.at(4) != u'/' || text.at(7) != u'/')
        return {};
    return QDate(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
}

MachineRow machineRow(const RecordAccess& row)
{
    namespace f = machinefield;
    MachineRow m;
    m.sectionCode = row.FieldText(f::SectionCode).trimmed();
    m.sectionName = row.FieldText(f::SectionName).trimmed();
    m.machineCode = row.FieldText(f::MachineCode).trimmed();
    m.machineName = row.FieldText(f::MachineName).trimmed();
    m.lastRollNo = row.FieldText(f::LastRollNo).trimmed();
    // A NULL time gives an invalid date-time, which the board treats as a machine without a roll.
    m.lastRollTime = stamp(row.FieldText(f::LastRollTime));
    m.styleNo = row.FieldText(f::StyleNo).trimmed();
    m.sampleStyleNo = row.FieldText(f::SampleStyleNo).trimmed();
    m.colourName = row.FieldText(f::ColourName).trimmed();
    m.orderedKg = optionalNumber(row.FieldText(f::OrderedKg), "ordered weight");
    m.overKg = optionalNumber(row.FieldText(f::OverKg), "over-production figure");
    return m;
}

RollRow rollRow(const RecordAccess& row)
{
    namespace f = rollfield;
    RollRow r;
    r.machineCode = row.FieldText(f::MachineCode).trimmed();
    r.jobDate = jobDate(row.FieldText(f::JobDate).trimmed());
    const QString code = row.FieldText(f::ShiftCode).trimmed();
    // Only the first character of the shift code is kept. An empty field gives a null QChar.
    r.shiftCode = code.isEmpty() ? QChar() : code.at(0);
    // A blank weight counts as 0 kg, but a non-numeric weight aborts the read.
    r.weight = optionalNumber(row.FieldText(f::Weight), "roll weight").value_or(0);
    r.workerCode = row.FieldText(f::WorkerCode).trimmed();
    r.workerName = row.FieldText(f::WorkerName).trimmed();
    r.savedAt = stamp(row.FieldText(f::SavedAt));
    return r;
}

// Runs a statement and reads each row; a refused statement is a BoardReadError.
template <typename Read>
void readRows(RecordAccess& db, const Statement& statement, int columns, Read read)
{
    const bool ok = readEachRow(db, statement, [&](const RecordAccess& row) {
        // Checked for every row, so a statement that returns fewer columns than the field indices
        // expect fails here instead of reading fields past the end.
        if (row.columnCount() < columns)
            throw BoardReadError(QStringLiteral("A board statement gave %1 columns instead of %2.")
                                     .arg(row.columnCount())
                                     .arg(columns));
        read(row);
    });
    // readEachRow returning false means the statement was refused, and the error text is the
    // database's last error.
    if (!ok)
        throw BoardReadError(db.lastError());
}

} // namespace

BoardInput readBoardInput(const std::shared_ptr<db::DbConnection>& connection)
{
    BoardInput input;
    try {
        ServerClock clock(connection);
        input.serverTime = wallClock(clock.now());
        // The shift comes from the same wall-clock time stored in the input, so the rolls that are
        // read and the times computeBoard compares against agree.
        const Shift shift = shiftAt(input.serverTime);

        RecordAccess db;
        // The statements run on the same connection the clock used.
        db.SetConnection(connection);
        readRows(db, boardMachinesStatement(), machinefield::Count,
                 [&](const RecordAccess& row) { input.machines.push_back(machineRow(row)); });
        readRows(db, boardRollsStatement(shift, previousShift(shift)), rollfield::Count,
                 [&](const RecordAccess& row) { input.rolls.push_back(rollRow(row)); });
    } catch (const ServerTimeError& e) {
        // The error is rewrapped, keeping only its message, so callers deal with BoardReadError
        // alone.
        throw BoardReadError(e.message());
    } catch (const DataAccessError& e) {
        throw BoardReadError(e.message());
    } catch (const db::DbError& e) {
        throw BoardReadError(e.message());
    }
    return input;
}

} // namespace knit::board
