#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace knit {

// What the settings data file holds, in plain text.
struct SettingsRecord {
    QString flag = QStringLiteral(" "); // item 0, one character; the terminal does not use it
    QString server;
    QString userId;
    QString password;
    QString database;
    QString exitCode; // empty: the terminal keeps its default code
};

// Everything that keeps the record from being written so that it reads back
// exactly; empty when the record can be written. Each text names the item and
// says what is wrong with it.
QStringList settingsRecordProblems(const SettingsRecord& record);

// The decoded record: the flag and each item padded with blanks to its slot.
// The record must be free of problems.
QString settingsRecordText(const SettingsRecord& record);

// The file content for a record: the encoded record, split into fields so
// that the reader's field rules give back exactly the encoded text.
//
// The reader splits at commas, drops the quotes of a field that begins with
// a double quote and trims blanks at a field's edges, and it joins the fields
// with ",". So the encoded text is split at its own commas (the join puts
// them back), and a piece that begins with a blank or a double quote, ends
// with a blank, or is empty gets a tab at that edge: a tab is no blank to
// the reader and lies outside the codec alphabet, so the decoder skips it
// without using a random value. A piece is never longer than the record
// (151 characters) plus its two tabs, well under the reader's 255.
//
// Throws std::invalid_argument when the record has problems.
QByteArray settingsFileContent(const SettingsRecord& record);

// Writes the settings file for a record: into a temporary file in the same
// folder that replaces the old file only once it is complete, so a crash
// leaves the old file or the new one, never a part. On Unix a new file gets
// mode 0640 and a rewritten one keeps its owner and group (and its mode, where
// that is stricter); on Windows the file takes the folder's rights. Returns
// false with a message in *error when the record has problems or the file
// cannot be written (also when it could not keep its owner and group: the old
// file then stays as it was).
bool writeSettingsFile(const QString& path, const SettingsRecord& record, QString* error);

} // namespace knit
