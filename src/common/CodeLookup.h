#pragma once

#include "common/TextBox.h"
#include "platform/MessageService.h"
#include "platform/db/DbConnection.h"
#include "startup/Statement.h"

#include <QString>

#include <functional>
#include <memory>

namespace knit {

// Exact-match lookup of a code by its code (1) or by its name (2).
enum class CodeCheckMode { ByCode = 1, ByName = 2 };

// A master table with a code column and a name column. The names are the
// program's own, never typed: only values go into a statement as text.
struct CodeTable {
    QString table;
    QString codeColumn;
    QString nameColumn;
};

// The exact-match statement of fnCodeCheck: the two columns of the table
// whose code (or name) equals the trimmed value, then "  and " and the
// condition when one is given. The value is quoted, so a quote in a typed
// name is looked for and never executed.
Statement codeCheckStatement(const CodeTable& table, CodeCheckMode mode, const QString& value,
                             const QString& condition = {});

// fnCodeCheck: looks the box's text up and, on a hit, writes code and name
// (of the first row) into the two boxes. Returns the number of rows found,
// 0 when the box to search by is empty or nothing matched (the other box is
// emptied and the searched box gets the focus), -1 when the statement could
// not be run. Errors are shown in the standard box and end in -1.
int fnCodeCheck(const std::shared_ptr<db::DbConnection>& connection, MessageService& messages, TextBox& codeBox,
                TextBox& nameBox, const CodeTable& table, CodeCheckMode mode, const QString& condition = {});

// The settings handed to the lookup dialog, in the order it receives them.
struct CodeFinderRequest {
    QString inputMode;   // "E" Latin, "H" Hangul start of the filter box
    QString searchMode;  // "N", "C"
    int option = 1;
    QString listMode;    // "A"
    QString title;
    QString heading1;
    int width1 = 0;      // in characters; 0 keeps the column out of sight
    QString heading2;
    int width2 = 0;
    CodeTable table;
    // Written in the table's own column names, without "where"; may be empty.
    QString condition;

    bool operator==(const CodeFinderRequest&) const = default;
};

// The lookup dialog CodeFinder as the helpers reach it. run() shows it
// modally over the rows of the request's table that satisfy its condition;
// a pick writes code and name into the boxes (the name only when a name box
// is given); a cancel leaves the code box as it was. The result is the
// dialog's flag: true when a row was picked.
class CodeFinderService {
public:
    virtual ~CodeFinderService() = default;
    virtual bool run(const CodeFinderRequest& request, TextBox& codeBox, TextBox* nameBox) = 0;
};

// The caller's part of fnCodeFind, argument by argument as the screens pass them.
struct CodeFindCall {
    QString title;
    CodeTable table;
    QString condition;
    QString listMode;
    QString heading1;
    int width1 = 0;
    QString heading2;
    int width2 = 0;
    bool keepFocus = false;
    QString inputMode;
    QString searchMode;
    int option = 0;
};

// The request fnCodeFind hands over: input mode "H", search mode "C" and
// option 1 stand in for an empty or zero argument.
CodeFinderRequest codeFinderRequest(const CodeFindCall& call);

// fnCodeFind: runs the dialog; when nothing was picked and the caller does
// not keep the focus, moves the focus on (sendTab). Returns the dialog's flag.
bool fnCodeFind(CodeFinderService& finder, const CodeFindCall& call, TextBox& codeBox, TextBox* nameBox,
                const std::function<void()>& sendTab = {});

// The dialog's list: code and name of the table's rows that satisfy the
// condition, by name then code.
Statement codeFinderListStatement(const CodeFinderRequest& request);

} // namespace knit
