#pragma once

#include "RecordAccess.h"

namespace knit {

// Runs a statement and hands every row of its result, in order, to
// read(db) (which reads the current row's fields), then closes the result.
// False when the statement failed; read is then never called.
//
//   std::vector<Lot> lots;
//   if (!readEachRow(db, statement, [&](const RecordAccess& row) {
//           lots.push_back({row.FieldText(0), row.FieldText(1)});
//       }))
//       messages.show(serverErrorMessage());
template <typename Read>
bool readEachRow(RecordAccess& db, const Statement& statement, Read read)
{
    if (!db.OpenRecordset(statement, 1, 3)) {
        db.CloseRecordset();
        return false;
    }
    if (!db.IsEof()) {
        db.MoveFirst();
        for (; !db.IsEof(); db.MoveNext())
            read(static_cast<const RecordAccess&>(db));
    }
    db.CloseRecordset();
    return true;
}

} // namespace knit
