/*
 * Builds the SQL for the code lookups and runs the two lookup helpers. fnCodeCheck runs
 * codeCheckStatement for an exact match and writes the first row back into both boxes. fnCodeFind
 * turns the caller's arguments into a CodeFinderRequest and passes it to the dialog service, whose
 * list comes from codeFinderListStatement.
 */
#include "CodeLookup.h"

#include "platform/ErrorTrap.h"
#include "startup/RecordAccess.h"

namespace knit {

namespace {

const QString LF = QStringLiteral("\n");

} // namespace

Statement codeCheckStatement(const CodeTable& table, CodeCheckMode mode, const QString& value, const QString& condition)
{
    const QString& column = mode == CodeCheckMode::ByCode ? table.codeColumn : table.nameColumn;
    Statement s;
    s << "select " << table.codeColumn << ", " << table.nameColumn << " from " << table.table << LF;
    // Only the value goes through s.text(), between the quotes; table, column and condition go in
    // as they are.
    s << " where " << column << " = '";
    s.text(value.trimmed()) << "'" << LF;
    if (!condition.isEmpty())
        s << "  and " << condition;
    return s;
}

int fnCodeCheck(const std::shared_ptr<db::DbConnection>& connection, MessageService& messages, TextBox& codeBox,
                TextBox& nameBox, const CodeTable& table, CodeCheckMode mode, const QString& condition)
{
    TextBox& searched = mode == CodeCheckMode::ByCode ? codeBox : nameBox;
    TextBox& other = mode == CodeCheckMode::ByCode ? nameBox : codeBox;
    // Stays -1 when the statement fails or trapErrors catches an error, since neither path assigns
    // it.
    int found = -1;
    trapErrors(messages, [&] {
        // An empty search box clears the other box without a query and counts as 0.
        if (searched.text().isEmpty()) {
            other.setText(QString());
            found = 0;
            return;
        }
        RecordAccess access;
        access.SetConnection(connection);
        if (!access.OpenRecordset(codeCheckStatement(table, mode, searched.text(), condition), 1, 3))
            return;
        const int rows = access.RecordCount();
        if (rows == 0) {
            other.setText(QString());
            searched.setFocus();
            found = 0;
            return;
        }
        // With several matches, the first row fills both boxes while the result still reports how
        // many matched.
        codeBox.setText(access.FieldText(0));
        nameBox.setText(access.FieldText(1));
        found = rows;
    });
    return found;
}

CodeFinderRequest codeFinderRequest(const CodeFindCall& call)
{
    CodeFinderRequest r;
    // An empty input mode becomes "H", an empty search mode "C", and option 0 becomes 1; option 3
    // stays 3.
    r.inputMode = call.inputMode.isEmpty() ? QStringLiteral("H") : call.inputMode;
    r.searchMode = call.searchMode.isEmpty() ? QStringLiteral("C") : call.searchMode;
    r.option = call.option == 0 ? 1 : call.option;
    r.listMode = call.listMode;
    r.title = call.title;
    r.heading1 = call.heading1;
    r.width1 = call.width1;
    r.heading2 = call.heading2;
    r.width2 = call.width2;
    r.table = call.table;
    r.condition = call.condition;
    return r;
}

bool fnCodeFind(CodeFinderService& finder, const CodeFindCall& call, TextBox& codeBox, TextBox* nameBox,
                const std::function<void()>& sendTab)
{
    const bool picked = finder.run(codeFinderRequest(call), codeBox, nameBox);
    if (picked)
        return true;
    // After a cancel or a failed load, the focus moves on only when the caller does not keep it
    // and gave a sendTab.
    if (!call.keepFocus && sendTab)
        sendTab();
    return false;
}

Statement codeFinderListStatement(const CodeFinderRequest& request)
{
    const CodeTable& t = request.table;
    Statement s;
    s << "select " << t.codeColumn << ", " << t.nameColumn << " from " << t.table << LF;
    // A condition of only blanks adds no where clause.
    if (!request.condition.trimmed().isEmpty())
        s << " where " << request.condition << LF;
    s << " order by " << t.nameColumn << ", " << t.codeColumn;
    return s;
}

} // namespace knit
