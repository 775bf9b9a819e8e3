/*
 * Turns the host's stat of one directory entry into attribute bits, looking at a link itself first
 * and then at its target.
 */
#include "doscalls/entry_stat.h"

#include <fcntl.h>

namespace pm {

bool stat_entry(int dfd, const char* name, dev_t dir_dev, KernelFs& kernel_fs, USHORT& attrs,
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
        // The cheap device test comes first: is_kernel is asked only about a directory on another
        // device than its parent.
        if (st.st_dev != dir_dev && kernel_fs.is_kernel(st.st_dev, dfd, name))
            attrs |= FILE_SYSTEM;
    } else if (!S_ISREG(st.st_mode)) {
        attrs |= FILE_SYSTEM;
    }
    // For a link that resolves, st is the target's by now, so the target's mode decides.
    if (!(st.st_mode & S_IWUSR))
        attrs |= FILE_READONLY;
    return true;
}

}  // namespace pm
