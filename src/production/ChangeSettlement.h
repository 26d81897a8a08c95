#pragma once

// Changes whose outcome was lost: what the operator hears at once, and how
// each is settled later by looking it up in the store.
//
// A change is in doubt when the answer to its commit never came (the link
// went, the request timed out): the server may have stored it or not. The
// handler tells the operator so (rollInDoubtMessage, changeInDoubtMessage)
// and never offers it for a retry; the journal keeps it as committing. Once
// the server answers again (later in the same run, or at the next start),
// settleChange looks each one up: found as it was meant, it is journalled as
// the change it is (a roll then has its label pending, offered like any
// other); not found, the journal says so and the operator is told to make
// the change again. Widget-free: a queue of rolls sent later settles a roll
// that is already stored the same way (lookUpRoll, sameRollValues).

#include "journal/ChangeJournal.h"
#include "platform/MessageService.h"
#include "production/RollInsert.h"
#include "startup/RecordAccess.h"

#include <QJsonObject>

#include <optional>

namespace knit {

// Said at once, instead of "not saved", when a roll's commit got no answer.
Message rollInDoubtMessage(const QString& roll);
// The same for a correction or deletion of a roll, or an order's closing
// (`title`: the title of that handler's boxes; `subject`: the roll or order).
Message changeInDoubtMessage(const QString& title, const QString& subject);
// Said once the change in doubt was looked up.
Message rollSettledStoredMessage(const QString& roll);
Message rollSettledNotStoredMessage(const QString& roll);
Message changeSettledStoredMessage(const QString& title, const QString& subject);
Message changeSettledNotStoredMessage(const QString& title, const QString& subject);

// The roll's columns as stored under its machine, job date and number.
Statement storedRollStatement(const RollRow& row);

// A roll looked up by its number.
struct RollLookup {
    enum class Found {
        Stored,      // under its number, with the same values
        Missing,     // nothing under its number
        OtherValues, // another roll holds its number
    };
    Found found = Found::Missing;
    QJsonObject stored; // the row under the number, by column (Stored, OtherValues)
};
// Nothing when the store could not be read (the roll stays in doubt).
std::optional<RollLookup> lookUpRoll(RecordAccess& db, const RollRow& row);
// Whether two rows (by column, as rollRowToJson writes them) hold the same
// values: numbers compared as numbers, texts without surrounding blanks.
bool sameRollValues(const QJsonObject& a, const QJsonObject& b);

// What settling one change found.
struct Settlement {
    bool stored = false;
    JournalEntry line; // its outcome, to append to the journal
    Message message;   // to show the operator
};
// Looks the change up and says what became of it; nothing when the store
// could not be read now or the change is of a kind this program does not
// make (it stays in doubt).
std::optional<Settlement> settleChange(RecordAccess& db, const ChangeInDoubt& change, const QDateTime& now);
// Whether settleChange knows how to look a change of this kind up; a change it
// cannot read now is tried again, one of another kind never.
bool settlesKind(const QString& kind);

} // namespace knit
