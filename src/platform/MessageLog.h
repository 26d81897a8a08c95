#pragma once

#include "MessageService.h"

#include <QString>

namespace knit {

// A message service for unattended runs: instead of opening a box it appends
// one line per box to a text file and answers with the box's default (OK,
// or Yes for a Yes/No box). The program uses it when KNITFLOOR_MESSAGE_LOG
// names a file, so that scripts and tests can run the real program and read
// what it would have shown.
//
// Line format (UTF-8): title, icon, buttons and text separated by tabs, e.g.
//   Warning<TAB>information<TAB>ok<TAB>...text...
// with backslash, tab, CR and LF inside the fields written as \\ \t \r \n.
class MessageLogService final : public MessageService {
public:
    explicit MessageLogService(QString path) : m_path(std::move(path)) {}
    MsgAnswer show(const Message& message) override;

    // One message as its log line (without the line end), and back.
    static QString toLine(const Message& message);
    static Message fromLine(const QString& line);

private:
    QString m_path;
};

} // namespace knit
