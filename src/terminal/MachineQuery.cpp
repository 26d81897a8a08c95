/*
 * Lists a section's machines in use for the machine buttons and places those buttons on the
 * canvas. fnMachineQuery runs machineQueryStatement and reads at most MachineButtonCount rows,
 * turning the first extra row into an error text. machineButtonRect turns a button index into its
 * rectangle in twips.
 */
#include "MachineQuery.h"

#include <stdexcept>

namespace knit {

namespace {
const QString CrLf = QStringLiteral("\r\n");
}

Statement machineQueryStatement(const QString& section)
{
    // "00" + the section, last two characters: section 3 compares FT_CODE with '03'.
    const QString code = (QStringLiteral("00") + section.trimmed()).right(2);
    Statement s;
    s << " SELECT " << CrLf
      << " MACH_CODE, MACH_NAME AS MACH_NAME " << CrLf
      << " From MK_MACHINE " << CrLf
      << " WHERE USE_YN = 'Y' " << CrLf
      << " AND FT_CODE = '";
    s.text(code);
    s << "' " << CrLf
      << " ORDER BY MACH_NAME " << CrLf;
    return s;
}

QString missingMachineButtonError(int index)
{
    return QStringLiteral("Control array element %1 doesn't exist.").arg(index);
}

MachineList fnMachineQuery(RecordAccess& db, const QString& section)
{
    MachineList list;
    if (!db.OpenRecordset(machineQueryStatement(section), 1, 3))
        return list;
    list.ok = true;
    const int count = db.RecordCount();
    // The loop is bounded by both RecordCount and IsEof, so it stops at whichever ends first.
    for (int j = 1; j <= count && !db.IsEof(); ++j) {
        // For example, with 75 machines rows 1 to 70 are listed, row 71 sets the error text and
        // the rest are not read.
        if (j > MachineButtonCount) {
            list.overflowError = missingMachineButtonError(j);
            break;
        }
        list.machines.push_back({db.FieldText(0), db.FieldText(1)});
        db.MoveNext();
    }
    db.CloseRecordset();
    return list;
}

QRect machineButtonRect(int j)
{
    // Uses the same error text as the query's overflow.
    if (j < 1 || j > MachineButtonCount)
        throw std::out_of_range(missingMachineButtonError(j).toStdString());
    // For example, j = 15 gives column 1 and row 4, so x = 1035 and y = 990 + 4 * 720 = 3870, with
    // a size of 945 x 705.
    return QRect(MachineColumnLeft[machineColumn(j)], MachineTop + machineRow(j) * MachineRowPitch,
                 MachineButtonWidth, MachineButtonHeight);
}

} // namespace knit
