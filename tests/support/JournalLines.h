#pragma once

// Every line of the journal files in a folder, oldest file first, as JSON
// objects (a line that is no JSON gives an empty object).
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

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

} // namespace journaltest
