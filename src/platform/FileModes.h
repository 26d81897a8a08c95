#pragma once

#include <QString>

#include <optional>

namespace knit {

// A file's owner, group and permission bits as a Unix file system keeps them.
// On Windows a file takes the rights of its folder instead: there nothing is
// found and nothing is changed.
struct FileModes {
    unsigned owner = 0; // user ID
    unsigned group = 0; // group ID
    unsigned mode = 0;  // permission bits, e.g. 0640
};

// The modes of the file at path (a symbolic link is followed); none when the
// file does not exist or cannot be examined, and always none on Windows.
std::optional<FileModes> fileModesOf(const QString& path);

// Gives an open file (by its descriptor) an owner and group, when they
// differ from its own, and then exactly the permission bits (the umask does
// not apply). False with the reason in *error when the system refuses.
bool setOpenFileModes(int descriptor, const FileModes& modes, QString* error);
// The same for the permission bits alone.
bool setOpenFileMode(int descriptor, unsigned mode, QString* error);

// True when this process reaches a file with these modes as its owner or
// through its group, false when only the bits for others apply to it.
bool reachesAsOwnerOrGroup(const FileModes& modes);

// The name of this process's account (its user ID when it has no name).
QString processAccountName();
// The name of an account or group by its ID (the ID when it has no name).
QString accountName(unsigned owner);
QString groupName(unsigned group);

} // namespace knit
