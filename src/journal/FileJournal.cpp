#include "FileJournal.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace knit {

namespace {

const QString kPrefix = QStringLiteral("journal-");
const QString kSuffix = QStringLiteral(".jsonl");

bool syncToDisk(QFile& file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

} // namespace

FileJournal::FileJournal(QString folder, std::function<void(const QString&)> onFailure)
    : m_folder(std::move(folder)), m_onFailure(std::move(onFailure))
{
    loadPending();
}

QString FileJournal::fileFor(const QDate& day) const
{
    return QDir(m_folder).filePath(kPrefix + day.toString(QStringLiteral("yyyy-MM-dd")) + kSuffix);
}

void FileJournal::loadPending()
{
    // The file names sort by date; the newest PendingDays files are read, oldest first.
    QStringList files = QDir(m_folder).entryList({kPrefix + QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name);
    static const QRegularExpression dated(QStringLiteral("^journal-\\d{4}-\\d{2}-\\d{2}\\.jsonl$"));
    files.removeIf([](const QString& f) { return !dated.match(f).hasMatch(); });
    if (files.size() > PendingDays)
        files = files.mid(files.size() - PendingDays);
    for (const QString& name : files) {
        QFile f(QDir(m_folder).filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        while (!f.atEnd()) {
            // A line cut off by a crash mid-write is no JSON object and is skipped.
            const QJsonDocument doc = QJsonDocument::fromJson(f.readLine());
            if (doc.isObject()) {
                m_pending.apply(doc.object());
                m_inDoubt.apply(doc.object());
            }
        }
    }
}

bool FileJournal::write(const QDate& day, const QByteArray& line, QString& error)
{
    if (!QDir().mkpath(m_folder)) {
        error = QStringLiteral("cannot create the folder %1").arg(m_folder);
        return false;
    }
    QFile f(fileFor(day));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error = QStringLiteral("%1: %2").arg(f.fileName(), f.errorString());
        return false;
    }
    const qint64 before = f.size();
    if (f.write(line) != line.size() || !f.flush() || !syncToDisk(f)) {
        error = QStringLiteral("%1: %2").arg(f.fileName(), f.errorString());
        // Never leave half a line for the next one to be glued to.
        f.resize(before);
        return false;
    }
    return true;
}

void FileJournal::append(const JournalEntry& entry)
{
    // The pending labels and the changes in doubt follow the terminal's own
    // changes even when the file cannot be written, for the rest of this run.
    const QJsonObject json = entry.toJson();
    m_pending.apply(json);
    m_inDoubt.apply(json);
    const QByteArray line = QJsonDocument(json).toJson(QJsonDocument::Compact) + '\n';
    const QDate day = entry.stamp.serverTime.isValid() ? entry.stamp.serverTime.date() : QDate::currentDate();
    QString error;
    if (write(day, line, error)) {
        m_failing = false;
        return;
    }
    if (!m_failing && m_onFailure)
        m_onFailure(error);
    m_failing = true;
}

} // namespace knit
