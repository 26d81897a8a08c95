/*
 * Decides, after a save whose link to the server was lost, whether the change reached the store,
 * by reading the store. settleChange picks by kind. A roll registration is looked up by machine
 * code, job date and roll number, and every column is compared. A correction, a deletion or an
 * order close reads one row and tests it with a predicate. Each outcome is a Settlement holding a
 * journal entry (settledEntry, or notStoredEntry with a reason) and a message of two lines, the
 * Korean one and the translated one. Nothing is returned when a read fails or the kind is not one
 * of the four.
 */
#include "ChangeSettlement.h"

#include "production/OrderClosingRule.h"
#include "production/RollRowJson.h"
#include "records/RollCorrection.h"
#include "records/RollCorrectionJson.h"

#include <QCoreApplication>

#include <cmath>

namespace knit {

namespace {

// Line break for both message text and statement text.
const QString kCrLf = QStringLiteral("\r\n");

// The columns of a roll as rollRowToJson names them, in the order the
// lookup reads them.
const QStringList RollColumns = {
    QStringLiteral("JOB_DATE"), QStringLiteral("MACH_CODE"), QStringLiteral("ORD_SERL"), QStringLiteral("DAY_GUBUN"),
    QStringLiteral("ROLL_NUM"), QStringLiteral("LOT_NO"),    QStringLiteral("RPM"),      QStringLiteral("THIS_COUNT"),
    QStringLiteral("WEIGHT"),   QStringLiteral("REAL_KG"),   QStringLiteral("IPT_CODE"), QStringLiteral("MANAGER"),
    QStringLiteral("PASS_COM")};
// These columns compare as numbers, so "12" and "12.0" match.
const QStringList NumberColumns = {QStringLiteral("ORD_SERL"), QStringLiteral("RPM"), QStringLiteral("THIS_COUNT"),
                                   QStringLiteral("WEIGHT"), QStringLiteral("REAL_KG")};
// The columns a correction writes, in the order correctedColumnsStatement reads them.
const QStringList CorrectedColumns = {QStringLiteral("IPT_CODE"), QStringLiteral("LOT_NO"), QStringLiteral("PASS_COM"),
                                      QStringLiteral("THIS_COUNT"), QStringLiteral("INS_SCODE")};

Message box(const QString& title, const QString& korean, const QString& operatorLine,
            MsgIcon icon = MsgIcon::Exclamation)
{
    // The Korean line, a blank line, then the operator's line, with an OK button only.
    return {title, korean + kCrLf + kCrLf + operatorLine, icon, MsgButtons::Ok};
}

QString saveTitle()
{
    return QCoreApplication::translate("production", "Save");
}

bool sameValue(const QString& column, const QString& a, const QString& b)
{
    // Text columns ignore leading and trailing spaces on both sides.
    if (!NumberColumns.contains(column))
        return a.trimmed() == b.trimmed();
    bool aNumber = false, bNumber = false;
    const double x = a.trimmed().toDouble(&aNumber);
    const double y = b.trimmed().toDouble(&bNumber);
    // If either side is not a number, the trimmed texts are compared; "" and "0" differ.
    if (!aNumber || !bNumber)
        return a.trimmed() == b.trimmed();
    // Within 1e-6 counts as equal, so "12.5" and "12.50" match.
    return std::fabs(x - y) < 1e-6;
}

// The first row of a read; nothing when the read failed, an empty list for no row.
std::optional<QStringList> firstRow(RecordAccess& db, const Statement& statement)
{
    // The recordset is closed on both paths before returning.
    if (!db.OpenRecordset(statement)) {
        db.CloseRecordset();
        return std::nullopt;
    }
    QStringList row;
    // A read with no row gives an empty list, which is told apart from a failed read (nullopt).
    if (!db.IsEof())
        for (int c = 0; c < db.columnCount(); ++c)
            row << db.FieldText(c);
    db.CloseRecordset();
    return row;
}

Settlement settled(const ChangeInDoubt& change, const QDateTime& now, bool stored, const QString& reason,
                   const Message& message, const QJsonObject& details = {})
{
    // The reason and details are used only for a change that was not stored.
    return {stored, stored ? change.settledEntry(now) : change.notStoredEntry(now, reason, details), message};
}

std::optional<Settlement> settleRollRegistration(RecordAccess& db, const ChangeInDoubt& change, const QDateTime& now)
{
    // The roll is rebuilt from the "row" object saved in the journal entry.
    const RollRow row = rollRowFromJson(change.entry.value(QStringLiteral("row")).toObject());
    const std::optional<RollLookup> found = lookUpRoll(db, row);
    // A failed read passes up as nothing, with no entry written.
    if (!found)
        return std::nullopt;
    switch (found->found) {
    case RollLookup::Found::Stored:
        return settled(change, now, true, {}, rollSettledStoredMessage(row.rollNumber));
    case RollLookup::Found::OtherValues:
        // Another roll under the same number counts as not stored, and the stored values are kept
        // in the entry as stored_row.
        return settled(change, now, false, QStringLiteral("another roll is stored under its number"),
                       rollSettledNotStoredMessage(row.rollNumber), {{QStringLiteral("stored_row"), found->stored}});
    case RollLookup::Found::Missing:
        // A missing roll falls out of the switch to the same not-stored result, with its own
        // reason.
        break;
    }
    return settled(change, now, false, QStringLiteral("not stored under its number"),
                   rollSettledNotStoredMessage(row.rollNumber));
}

// A change of another kind: landed when `landed` says so of the row its
// lookup reads.
std::optional<Settlement> settleByLookup(RecordAccess& db, const ChangeInDoubt& change, const QDateTime& now,
                                         const Statement& lookup, const std::function<bool(const QStringList&)>& landed,
                                         const QString& title, const QString& subject)
{
    const std::optional<QStringList> row = firstRow(db, lookup);
    if (!row)
        return std::nullopt;
    // The predicate alone decides between stored and not stored.
    if (landed(*row))
        return settled(change, now, true, {}, changeSettledStoredMessage(title, subject));
    return settled(change, now, false, QStringLiteral("not found in the store as it was meant"),
                   changeSettledNotStoredMessage(title, subject));
}

} // namespace

Message rollInDoubtMessage(const QString& roll)
{
    // The roll number fills %1 in both the Korean and the translated line.
    return box(saveTitle(),
               QStringLiteral("롤 %1 을(를) 저장하는 중에 서버와의 연결이 끊어졌습니다. 연결되면 저장되었는지 확인합니다.")
                   .arg(roll),
               QCoreApplication::translate("production", "The link to the server was lost while roll %1 was being "
                                                         "saved. Whether it was stored is checked when the link is back.")
                   .arg(roll));
}

Message changeInDoubtMessage(const QString& title, const QString& subject)
{
    return box(title,
               QStringLiteral("%1 의 변경 내용을 저장하는 중에 서버와의 연결이 끊어졌습니다. 연결되면 반영되었는지 확인합니다.")
                   .arg(subject),
               QCoreApplication::translate("production", "The link to the server was lost while the change of %1 was "
                                                         "being stored. Whether it was stored is checked when the link "
                                                         "is back.")
                   .arg(subject));
}

Message rollSettledStoredMessage(const QString& roll)
{
    return box(saveTitle(), QStringLiteral("롤 %1 은(는) 저장되어 있습니다. 라벨을 출력할 수 있습니다.").arg(roll),
               QCoreApplication::translate("production", "Roll %1 was stored after all. Its label can be printed now.")
                   .arg(roll),
               MsgIcon::Information);
}

Message rollSettledNotStoredMessage(const QString& roll)
{
    return box(saveTitle(), QStringLiteral("롤 %1 은(는) 저장되지 않았습니다. 다시 등록하여 주십시오.").arg(roll),
               QCoreApplication::translate("production", "Roll %1 was not stored. Please register it again.").arg(roll));
}

Message changeSettledStoredMessage(const QString& title, const QString& subject)
{
    return box(title, QStringLiteral("%1 의 변경 내용은 저장되어 있습니다.").arg(subject),
               QCoreApplication::translate("production", "The change of %1 was stored after all.").arg(subject),
               MsgIcon::Information);
}

Message changeSettledNotStoredMessage(const QString& title, const QString& subject)
{
    return box(title, QStringLiteral("%1 의 변경 내용은 저장되지 않았습니다. 다시 하여 주십시오.").arg(subject),
               QCoreApplication::translate("production", "The change of %1 was not stored. Please make it again.")
                   .arg(subject));
}

Statement storedRollStatement(const RollRow& row)
{
    Statement s;
    // The value of each key goes in between the quotes through s.text; the columns come from
    // RollColumns, in order.
    s << " SELECT " << RollColumns.join(QStringLiteral(", ")) << " FROM MK_DAYMAKE " << kCrLf
      << " WHERE MACH_CODE = '";
    s.text(row.machineCode) << "' AND JOB_DATE = '";
    s.text(row.jobDate) << "' AND ROLL_NUM = '";
    s.text(row.rollNumber) << "' " << kCrLf;
    return s;
}

bool sameRollValues(const QJsonObject& a, const QJsonObject& b)
{
    for (const QString& column : RollColumns) {
        // A column absent from either object compares as an empty string.
        if (!sameValue(column, a.value(column).toString(), b.value(column).toString()))
            return false;
    }
    return true;
}

std::optional<RollLookup> lookUpRoll(RecordAccess& db, const RollRow& row)
{
    const std::optional<QStringList> stored = firstRow(db, storedRollStatement(row));
    if (!stored)
        return std::nullopt;
    RollLookup lookup;
    // With no stored row the lookup is returned untouched, with no stored values.
    if (stored->isEmpty())
        return lookup;
    for (int c = 0; c < RollColumns.size(); ++c)
        lookup.stored.insert(RollColumns[c], stored->value(c));
    // The roll is compared in the form rollRowToJson gives it, so both sides use the same column
    // names.
    lookup.found = sameRollValues(rollRowToJson(row), lookup.stored) ? RollLookup::Found::Stored
                                                                     : RollLookup::Found::OtherValues;
    return lookup;
}

bool settlesKind(const QString& kind)
{
    // Exactly the four kinds that settleChange handles.
    return kind == JournalEntry::RollRegistered || kind == JournalEntry::RollCorrected
        || kind == JournalEntry::RollDeleted || kind == JournalEntry::OrderClosed;
}

std::optional<Settlement> settleChange(RecordAccess& db, const ChangeInDoubt& change, const QDateTime& now)
{
    if (change.kind == JournalEntry::RollRegistered)
        return settleRollRegistration(db, change, now);

    if (change.kind == JournalEntry::RollCorrected) {
        // The key comes from the change's lookup object, while the wanted values come from the
        // entry's "after".
        const StoredRollKey key = storedRollKeyFromJson(change.lookup.value(QStringLiteral("key")).toObject());
        const QJsonObject after = change.entry.value(QStringLiteral("after")).toObject();
        return settleByLookup(
            db, change, now, correctedColumnsStatement(key),
            [&after](const QStringList& row) {
                // No row means the roll was not found, so the correction did not land.
                if (row.isEmpty())
                    return false;
                for (int c = 0; c < CorrectedColumns.size(); ++c) {
                    const QString& column = CorrectedColumns[c];
                    // Every corrected column must equal the value after the change.
                    if (!sameValue(column, row.value(c), after.value(column).toString()))
                        return false;
                }
                return true;
            },
            QCoreApplication::translate("records", "Update"), change.roll);
    }

    if (change.kind == JournalEntry::RollDeleted) {
        const StoredRollKey key = storedRollKeyFromJson(change.lookup.value(QStringLiteral("key")).toObject());
        return settleByLookup(
            db, change, now, deletedRollCountStatement(key),
            [](const QStringList& row) { return row.value(0).toInt() == 0; },
            QCoreApplication::translate("records", "Delete"), change.roll);
    }

    if (change.kind == JournalEntry::OrderClosed) {
        const RollOrderKey order = rollOrderKeyFromJson(change.entry.value(QStringLiteral("order")).toObject());
        return settleByLookup(
            db, change, now, orderHiddenStatement(order),
            [](const QStringList& row) { return row.value(0).trimmed() == QLatin1String("Y"); },
            QCoreApplication::translate("production", "Warning"), order.poNo);
    }
    // Any other kind has nothing to read.
    return std::nullopt;
}

} // namespace knit
