#pragma once

// Every line of the journal files in a folder, oldest file first, as JSON
// objects (a line that is no JSON gives an empty object).
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <vector>

namespace journaltest {

inline std::vector<QJsonObject> journalLines(const QString& folder)
{
    std::vector<QJsonObject> lines;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        QFile f(QDir(folder).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            while (!f.atEnd())
                lines.push_back(QJsonDocument::fromJson(f.readLine()).object());
    }
    return lines;
}

// The same without the committing line each change writes before its commit
// is sent: the lines that say what became of the changes.
inline std::vector<QJsonObject> outcomeLines(const QString& folder)
{
    std::vector<QJsonObject> lines = journalLines(folder);
    std::erase_if(lines, [](const QJsonObject& l) { return l.value("event").toString() == "change_committing"; });
    return lines;
}

// A running order's columns as a correction's journal line keeps them
// ("before" or "after" of "running_order"), in the order a SELECT of
// IPT_CODE, LOT_NO, PASS_COM, WORK_ID gives them.
inline QStringList runningOrderColumns(const QJsonValue& v)
{
    const QJsonObject o = v.toObject();
    return {o.value("IPT_CODE").toString(), o.value("LOT_NO").toString(), o.value("PASS_COM").toString(),
            o.value("WORK_ID").toString()};
}

} // namespace journaltest
