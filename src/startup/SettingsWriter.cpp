/*
 * Turns a SettingsRecord into the settings file's bytes and puts them in place.
 * settingsRecordProblems checks each item against its slot width, the codec alphabet and blanks at
 * its edges, and checks the exit code against the keypad; both settingsFileContent and
 * writeSettingsFile run this check before they build anything. To build the content, each item is
 * padded to 30 characters, the record is encoded, the encoded text is split at its commas, and the
 * edges are guarded with tabs, so that readConfigFields and then joinConfigFields give back
 * exactly the encoded text. writeSettingsFile writes through QSaveFile after giving the temporary
 * file its owner, group and mode.
 */
#include "SettingsWriter.h"

#include "SettingsCodec.h"
#include "SettingsProtection.h"
#include "SettingsStore.h"
#include "platform/FileModes.h"

#include <QSaveFile>

#include <stdexcept>

namespace knit {

namespace {

// The guard put at a piece's edge: outside the codec alphabet, not a blank to
// the field reader, not a separator.
constexpr char Guard = '\t';

// What the exit panel's keypad can type: letters, digits, "-", "." and the
// comma key (which types ", "; the blank goes when the next key is typed).
bool isKeypadCharacter(QChar ch)
{
    // Only capital letters count, so a lower-case letter is reported by checkExitCode.
    const char16_t c = ch.unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u',';
}

struct NamedItem {
    QString name;
    // This refers to the record's own field; a NamedItem lives only for one checkSlotValue call,
    // while the record is alive.
    const QString& value;
    bool secret;
};

void checkSlotValue(const NamedItem& item, QStringList& problems)
{
    const QString& v = item.value;
    // padded() never cuts, so a 31-character value would shift every later item by one position in
    // the record.
    if (v.size() > ConfigItemWidth)
        problems << QStringLiteral("The %1 is %2 characters long; at most %3 fit.")
                        .arg(item.name).arg(v.size()).arg(ConfigItemWidth);
    for (const QChar ch : v) {
        if (codec::inAlphabet(ch.unicode()))
            continue;
        // The password's message leaves out the offending character, so no part of the secret
        // appears in a text that is shown.
        problems << (item.secret
                         ? QStringLiteral("The %1 contains a character the settings file cannot hold; "
                                          "only printable ASCII characters (codes 32 to 126) can be used.")
                               .arg(item.name)
                         : QStringLiteral("The %1 contains \"%2\", which the settings file cannot hold; "
                                          "only printable ASCII characters (codes 32 to 126) can be used.")
                               .arg(item.name, QString(ch)));
        // Only the first character outside the alphabet is reported for each item.
        break;
    }
    // configItemOf trims each slot, so "abc " or " abc" would read back as "abc".
    if (!v.isEmpty() && (v.front() == QLatin1Char(' ') || v.back() == QLatin1Char(' ')))
        problems << QStringLiteral("The %1 begins or ends with a blank, which the terminal would not read back.")
                        .arg(item.name);
}

void checkExitCode(const QString& code, QStringList& problems)
{
    for (const QChar ch : code) {
        if (isKeypadCharacter(ch))
            continue;
        problems << QStringLiteral("The exit code contains \"%1\", which the exit panel's keypad cannot type; "
                                   "use capital letters, digits, \"-\", \".\" and \",\".")
                        .arg(QString(ch));
        // After a bad character the check returns, so the trailing-comma check does not run.
        return;
    }
    if (code.endsWith(QLatin1Char(',')))
        problems << QStringLiteral("The exit code ends with \",\", which the exit panel's keypad cannot type "
                                   "(its comma key also types a blank).");
}

QString padded(const QString& value)
{
    // padded("ab") gives "ab" followed by 28 blanks; a longer value stays whole, and the width
    // check has already reported it.
    return value.leftJustified(ConfigItemWidth, QLatin1Char(' '));
}

} // namespace

QStringList settingsRecordProblems(const SettingsRecord& record)
{
    QStringList problems;
    // The flag is not padded, so it must be exactly one character to keep every later slot at its
    // start.
    if (record.flag.size() != 1 || !codec::inAlphabet(record.flag.front().unicode()))
        problems << QStringLiteral("The flag must be exactly one printable ASCII character.");
    checkSlotValue({QStringLiteral("server name"), record.server, false}, problems);
    checkSlotValue({QStringLiteral("user ID"), record.userId, false}, problems);
    checkSlotValue({QStringLiteral("password"), record.password, true}, problems);
    checkSlotValue({QStringLiteral("database name"), record.database, false}, problems);
    checkSlotValue({QStringLiteral("exit code"), record.exitCode, false}, problems);
    // The exit code goes through both the slot check and the keypad check, so it can give more
    // than one problem.
    checkExitCode(record.exitCode, problems);
    return problems;
}

QString settingsRecordText(const SettingsRecord& record)
{
    // A one-character flag plus five 30-character slots gives the 151 characters of
    // ConfigRecordLength.
    return record.flag + padded(record.server) + padded(record.userId) + padded(record.password)
           + padded(record.database) + padded(record.exitCode);
}

QByteArray settingsFileContent(const SettingsRecord& record)
{
    const QStringList problems = settingsRecordProblems(record);
    if (!problems.isEmpty())
        throw std::invalid_argument(problems.join(QLatin1Char(' ')).toStdString());

    // The encoded text may contain commas; each one becomes a field separator in the file, and the
    // reader's join puts it back.
    const QString encoded = encodeText(settingsRecordText(record));
    QByteArray content;
    const QStringList pieces = encoded.split(QLatin1Char(','));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            content.append(',');
        const QByteArray piece = pieces[i].toLatin1();
        // An empty piece, such as the last one of "ab,", must become a tab: "ab," followed by CR
        // LF would read as the single field "ab" and lose the comma, while a tab before the CR LF
        // keeps the field, and the decoder skips the tab.
        if (piece.isEmpty()) {
            content.append(Guard);
            continue;
        }
        // The reader would skip a leading blank and trim it, and it would treat a leading quote as
        // opening a quoted field and drop characters; for example, " x" is written as a tab
        // followed by " x".
        if (piece.front() == ' ' || piece.front() == '"')
            content.append(Guard);
        content.append(piece);
        // joinConfigFields would trim a trailing blank, so the tab after it keeps it inside the
        // field.
        if (piece.back() == ' ')
            content.append(Guard);
    }
    // The final CR LF ends the last field; the reader starts no further field after it.
    content.append("\r\n");
    return content;
}

bool writeSettingsFile(const QString& path, const SettingsRecord& record, QString* error)
{
    const QStringList problems = settingsRecordProblems(record);
    if (!problems.isEmpty()) {
        if (error)
            *error = problems.join(QLatin1Char('\n'));
        return false;
    }
    const auto failed = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("%1 cannot be written: %2").arg(path, reason);
        return false;
    };

    // The new content goes to a temporary file in the same folder, which
    // replaces the old file only once it is complete and on disk.
    const std::optional<FileModes> existing = fileModesOf(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    // The temporary file gets the owner, group and permission bits of the file
    // it replaces before the password is in it; a file that cannot keep its
    // owner and group stays as it is.
    QString reason;
    // A new file gets 0640; a rewritten one keeps its own bits less any that a new file would not
    // get.
    const unsigned mode = settingsFileModeFor(existing ? std::optional<unsigned>(existing->mode) : std::nullopt);
    // An existing file also passes on its owner and group; a new file is given only the mode.
    const bool given = existing ? setOpenFileModes(file.handle(), {existing->owner, existing->group, mode}, &reason)
                                : setOpenFileMode(file.handle(), mode, &reason);
    if (!given) {
        // The temporary file is discarded before any content is written to it, and the old file
        // stays untouched.
        file.cancelWriting();
        return failed(reason);
    }
    // settingsFileContent cannot throw here, because it repeats the check already passed above; if
    // the write or the commit fails, the old file stays in place.
    if (file.write(settingsFileContent(record)) < 0 || !file.commit())
        return failed(file.errorString());
    return true;
}

} // namespace knit
