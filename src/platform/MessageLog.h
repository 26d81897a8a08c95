#pragma once

#include "MessageService.h"

#include <QString>

#include <vector>

namespace knit {

// A message service for unattended runs: instead of opening a box it appends
// one line per box to a text file. An OK box is answered OK; a question
// (Yes/No) takes the next answer of an explicit list, and No once the list
// is used up or when none was given, so that a stray log setting on a floor
// PC can never confirm a deletion or an order closing by itself. The program
// uses it when KNITFLOOR_MESSAGE_LOG names a file (answers from
// KNITFLOOR_MESSAGE_ANSWERS, e.g. "yes,no"), so that scripts and tests can run
// the real program and read what it would have shown.
//
// Line format (UTF-8): title, icon, buttons and text separated by tabs, e.g.
//   Warning<TAB>information<TAB>ok<TAB>...text...
// with backslash, tab, CR and LF inside the fields written as \\ \t \r \n.
class MessageLogService final : public MessageService {
public:
    // Creates the log file (empty) when there is none: a run that showed no
    // box leaves an empty log, which a reader tells apart from no log at all.
    explicit MessageLogService(QString path, std::vector<MsgAnswer> answers = {});
    MsgAnswer show(const Message& message) override;

    // The answers of a comma-separated list: "yes" (any case) is Yes,
    // every other word No.
    static std::vector<MsgAnswer> answersFromText(const QString& list);

    // One message as its log line (without the line end), and back.
    static QString toLine(const Message& message);
    static Message fromLine(const QString& line);

private:
    QString m_path;
    std::vector<MsgAnswer> m_answers;
    size_t m_nextAnswer = 0;
};

} // namespace knit
