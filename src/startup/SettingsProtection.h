#pragma once

#include <QString>

#include <optional>

namespace knit {

// The settings file holds the database password in an encoding anyone can
// reverse, so on Unix only its owner (the account that writes it) and its
// group (the terminal's accounts) may read it. On Windows it takes the rights
// of the system directory.

// The group of the terminal's accounts that the installation gives the
// system directory and the settings file.
inline constexpr char SettingsGroup[] = "knitfloor";
// The permission bits of a new settings file: read and write for its owner,
// read for its group, nothing for others.
inline constexpr unsigned SettingsFileMode = 0640;

// The permission bits the writer gives the file it puts in place: those of a
// new file, or for a rewritten file its own bits without what a new file would
// not get (a stricter file stays as strict, a looser one loses the rest).
unsigned settingsFileModeFor(std::optional<unsigned> existingMode);

// The warning for a settings file that others may read or change, with the
// command that mends it; empty when its bits for others are clear.
// reachedAsOwnerOrGroup: whether the terminal's account (named account)
// reaches the file as its owner or through its group. If so, taking the
// others' bits away mends it; if not, the file also needs the terminal's
// group and the account a place in that group.
QString settingsAccessWarning(const QString& path, unsigned mode, bool reachedAsOwnerOrGroup, const QString& account);

// The warning for the settings file as it is now; empty when there is nothing
// to warn about, the file is missing, or on Windows.
QString settingsAccessWarning();

} // namespace knit
