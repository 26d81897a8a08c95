/*
 * Reads and sets a file's Unix owner, group and permission bits, and turns account and group IDs
 * into names for messages. On Unix, fileModesOf reads a path's modes with stat. setOpenFileModes
 * changes owner and group through fchown only when they differ, then hands the bits to
 * setOpenFileMode. Failures put the system's reason into the optional error string. On Windows
 * each function is a stub: no modes are found, every change reports success, names are the numeric
 * IDs and the account name comes from USERNAME.
 */
#include "FileModes.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>
#endif

namespace knit {

#ifdef Q_OS_UNIX

namespace {

QString systemReason()
{
    // This reads errno, so it has to run while errno still holds the failing call's code.
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

std::optional<FileModes> fileModesOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits that st_mode also carries.
    return FileModes{static_cast<unsigned>(st.st_uid), static_cast<unsigned>(st.st_gid),
                     static_cast<unsigned>(st.st_mode & 07777)};
}

bool setOpenFileModes(int descriptor, const FileModes& modes, QString* error)
{
    struct stat st {};
    if (::fstat(descriptor, &st) != 0) {
        if (error)
            *error = systemReason();
        return false;
    }
    // fchown runs only when owner or group differ, so an account that may not change ownership can
    // still set the bits on a file that already has the wanted owner and group.
    if ((st.st_uid != modes.owner || st.st_gid != modes.group)
        && ::fchown(descriptor, static_cast<uid_t>(modes.owner), static_cast<gid_t>(modes.group)) != 0) {
        if (error)
            *error = QStringLiteral("it belongs to %1:%2, which this account cannot give a file (%3)")
                         .arg(accountName(modes.owner), groupName(modes.group), systemReason());
        return false;
    }
    return setOpenFileMode(descriptor, modes.mode, error);
}

bool setOpenFileMode(int descriptor, unsigned mode, QString* error)
{
    if (::fchmod(descriptor, static_cast<mode_t>(mode)) != 0) {
        if (error)
            *error = systemReason();
        return false;
    }
    return true;
}

bool reachesAsOwnerOrGroup(const FileModes& modes)
{
    if (::geteuid() == modes.owner || ::getegid() == modes.group)
        return true;
    // getgroups with a zero size returns the number of supplementary groups; 0 or an error means
    // no group beyond the effective one can match.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    // The loop uses the count from the second call, which may differ from the first; on -1 it does
    // not run at all.
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<size_t>(i)] == modes.group)
            return true;
    return false;
}

QString processAccountName()
{
    return accountName(::geteuid());
}

QString accountName(unsigned owner)
{
    const passwd* pw = ::getpwuid(static_cast<uid_t>(owner));
    // An ID with no entry in the account database comes back as its number, e.g. "1001".
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(owner);
}

QString groupName(unsigned group)
{
    const struct group* gr = ::getgrgid(static_cast<gid_t>(group));
    return gr ? QString::fromLocal8Bit(gr->gr_name) : QString::number(group);
}

#else // Windows: the folder's rights apply.

std::optional<FileModes> fileModesOf(const QString&) { return std::nullopt; }
bool setOpenFileModes(int, const FileModes&, QString*) { return true; }
bool setOpenFileMode(int, unsigned, QString*) { return true; }
bool reachesAsOwnerOrGroup(const FileModes&) { return true; }
QString processAccountName() { return qEnvironmentVariable("USERNAME"); }
QString accountName(unsigned owner) { return QString::number(owner); }
QString groupName(unsigned group) { return QString::number(group); }

#endif

} // namespace knit
