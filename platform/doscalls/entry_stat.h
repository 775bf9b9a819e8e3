// What one directory entry is, as an enumeration reports it: its attributes
// from the host's stat (which names are reported at all is platform_name's).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <string_view>

#include <os2.h>

#include "doscalls/host_path.h"  // platform_name: which names are ever reported
#include "doscalls/kernel_fs.h"

namespace pm {

// Stats the entry `name` of the directory dfd (on device dir_dev) and
// gives its attributes: hidden for a dot name, read-only when the owner may
// not write it; a link is never followed: one to a directory is a system
// directory entry, a dangling one a system entry, one to a file that file
// (st is then the file's); devices, pipes and sockets are system entries,
// and so is a directory on a kernel file system. False when the entry is
// gone.
inline bool stat_entry(int dfd, const char* name, dev_t dir_dev, KernelFs& kernel_fs, USHORT& attrs,
                       struct stat& st) {
    if (::fstatat(dfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;  // gone
    attrs = name[0] == '.' ? FILE_HIDDEN : 0;
    if (S_ISLNK(st.st_mode)) {
        struct stat target;
        if (::fstatat(dfd, name, &target, 0) == 0) {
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
