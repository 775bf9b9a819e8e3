// What one directory entry is, as an enumeration reports it: its attributes
// from the host's stat (which names are reported at all is platform_name's).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>

#include <cerrno>
#include <string_view>

#include <os2.h>

#include "doscalls/host_path.h"  // platform_name: which names are ever reported
#include "doscalls/kernel_fs.h"

namespace pm {

// fstatat(dfd, name, st, flags). Where lookups bring the attributes
// (KernelFs::Kind::lookup_attrs), they are taken as the lookup of this
// call's own name left them, in place of asking for them a second time: on
// a mount that caches nothing, one round trip to the server in place of two.
// They are then as fresh as the mount's entries are.
inline int stat_at(int dfd, const char* name, struct stat& st, int flags, bool lookup_attrs) {
    if (!lookup_attrs)
        return ::fstatat(dfd, name, &st, flags);
    struct statx sx;
    if (::statx(dfd, name, flags | AT_STATX_DONT_SYNC, STATX_BASIC_STATS, &sx) != 0) {
        // A sandbox that refuses statx itself must not make entries vanish.
        if (errno == ENOSYS || errno == EPERM)
            return ::fstatat(dfd, name, &st, flags);
        return -1;
    }
    st = {};
    st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st.st_ino = sx.stx_ino;
    st.st_mode = sx.stx_mode;
    st.st_nlink = sx.stx_nlink;
    st.st_uid = sx.stx_uid;
    st.st_gid = sx.stx_gid;
    st.st_rdev = makedev(sx.stx_rdev_major, sx.stx_rdev_minor);
    st.st_size = static_cast<off_t>(sx.stx_size);
    st.st_blksize = static_cast<blksize_t>(sx.stx_blksize);
    st.st_blocks = static_cast<blkcnt_t>(sx.stx_blocks);
    st.st_atim = {sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec};
    st.st_mtim = {sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec};
    st.st_ctim = {sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec};
    return 0;
}

// Stats the entry `name` of the directory dfd (on device dir_dev) and
// gives its attributes: hidden for a dot name, read-only when the owner may
// not write it; a link is never followed: one to a directory is a system
// directory entry, a dangling one a system entry, one to a file that file
// (st is then the file's); devices, pipes and sockets are system entries,
// and so is a directory on a kernel file system. False when the entry is
// gone. lookup_attrs is the directory's file system's (stat_at).
inline bool stat_entry(int dfd, const char* name, dev_t dir_dev, bool lookup_attrs,
                       KernelFs& kernel_fs, USHORT& attrs, struct stat& st) {
    if (stat_at(dfd, name, st, AT_SYMLINK_NOFOLLOW, lookup_attrs) != 0)
        return false;  // gone
    attrs = name[0] == '.' ? FILE_HIDDEN : 0;
    if (S_ISLNK(st.st_mode)) {
        struct stat target;
        if (stat_at(dfd, name, target, 0, lookup_attrs) == 0) {
            st = target;
            if (S_ISDIR(target.st_mode)) {
                attrs |= FILE_DIRECTORY | FILE_SYSTEM;
            } else if (!S_ISREG(target.st_mode)) {
                attrs |= FILE_SYSTEM;
            }
        } else {
            attrs |= FILE_SYSTEM;
        }
    } else if (S_ISDIR(st.st_mode)) {
        attrs |= FILE_DIRECTORY;
        if (st.st_dev != dir_dev && kernel_fs.is_kernel(st.st_dev, dfd, name))
            attrs |= FILE_SYSTEM;
    } else if (!S_ISREG(st.st_mode)) {
        attrs |= FILE_SYSTEM;
    }
    if (!(st.st_mode & S_IWUSR))
        attrs |= FILE_READONLY;
    return true;
}

// The attributes of "." or ".." from their stat.
inline USHORT dot_attributes(const struct stat& st) {
    return FILE_DIRECTORY | ((st.st_mode & S_IWUSR) ? 0 : FILE_READONLY);
}

}  // namespace pm
