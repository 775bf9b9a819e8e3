/*
 * Classifies a device's file system by its statfs magic number and remembers the answer per
 * device. A query searches the shared table under the mutex; on a miss it opens the directory,
 * puts its magic through the three predicates and stores the flags. A magic none of them lists
 * leaves all flags false.
 */
#include "doscalls/kernel_fs.h"

#include <fcntl.h>
#include <sys/statfs.h>

#include "doscalls/unique_fd.h"

namespace pm {

bool is_kernel_magic(unsigned long magic) {
    switch (magic) {
        case 0x9fa0:      // proc
        case 0x62656572:  // sysfs
        case 0x1cd1:      // devpts
        case 0x27e0eb:    // cgroup
        case 0x63677270:  // cgroup2
        case 0x64626720:  // debugfs
        case 0x74726163:  // tracefs
        case 0x73636673:  // securityfs
        case 0x6165676c:  // pstore
        case 0xcafe4a11:  // bpf
        case 0x62656570:  // configfs
        case 0x65735543:  // fusectl
        case 0x19800202:  // mqueue
        case 0x958458f6:  // hugetlbfs
        case 0x0187:      // autofs
        case 0x42494e4d:  // binfmt_misc
        case 0xde5e81e4:  // efivarfs
        case 0xf97cff8c:  // selinuxfs
        case 0x43415d53:  // smackfs
        case 0x6e736673:  // nsfs
        case 0x7655821:   // resctrl
            return true;
        default:
            return false;
    }
}

bool reads_whole_magic(unsigned long magic) {
    switch (magic) {
        case 0xef53:      // ext2, ext3, ext4
        case 0x01021994:  // tmpfs
        case 0x58465342:  // xfs
        case 0x9123683e:  // btrfs
            return true;
        default:
            return false;
    }
}

bool lookup_attrs_magic(unsigned long magic) {
    constexpr unsigned long kFuse = 0x65735546;
    return magic == kFuse;
}

bool KernelFs::kind(dev_t dev, int at_fd, const char* name, Kind& k) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = known_.find(dev);
        if (it != known_.end()) {
            k = it->second;
            return true;
        }
    }
    // The lock is free from here to the store, so a slow statfs on one device holds up no thread
    // asking about another.
    k = Kind{};
    // O_PATH needs no read permission on the directory, and a link in its place fails instead of
    // leading to another file system.
    UniqueFd fd(::openat(at_fd, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct statfs sf;
    if (!fd.valid() || ::fstatfs(fd.get(), &sf) != 0)
        return false;
    const auto magic = static_cast<unsigned long>(sf.f_type);
    // For ext4, 0xef53 sets reads_whole alone.
    k.kernel = is_kernel_magic(magic);
    k.reads_whole = reads_whole_magic(magic);
    k.lookup_attrs = lookup_attrs_magic(magic);
    std::lock_guard<std::mutex> lock(mutex_);
    // Two threads may have missed the same device together; emplace keeps the entry stored first.
    known_.emplace(dev, k);
    return true;
}

}  // namespace pm
