// What a device's file system is, as far as the enumeration cares: a
// kernel one (process and device tables, control files), whose directories
// are listed as system entries and never walked; whether its directory
// reads fill the buffer for as long as entries remain (DirStream's
// reads_whole); and whether a lookup of a name brings that entry's
// attributes fresh, so that a stat need not ask for them again. Each
// device is asked once, by its file system's magic number, and the answer
// remembered; the walk and the read-ahead's workers share what is known.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <unordered_map>

namespace pm {

// Whether a file system magic number (statfs f_type) is a kernel one.
bool is_kernel_magic(unsigned long magic);
// Whether a directory read on a file system of this magic number fills the
// buffer until the directory ends: local ones known to (ext4, tmpfs, xfs,
// btrfs), never a network or FUSE one, nor one not known.
bool reads_whole_magic(unsigned long magic);
// Whether the file system of this magic number brings an entry's
// attributes with the lookup of its name (FUSE: a lookup goes to the
// daemon whenever the entry is not cached, and its answer carries them),
// so that a stat may take them as the lookup left them (entry_stat.h's
// stat_at). Never a local one, where a stat asks nobody, nor NFS or SMB,
// whose cached attributes may be older than any lookup.
bool lookup_attrs_magic(unsigned long magic);

class KernelFs {
  public:
    struct Kind {
        bool kernel = false;
        bool reads_whole = false;
        bool lookup_attrs = false;
    };
    // The kind of the file system of device dev, looked up (when not known
    // yet) as the directory `name` in at_fd. False when that cannot be
    // looked at: k is then neither, and nothing is remembered.
    bool kind(dev_t dev, int at_fd, const char* name, Kind& k);
    // Whether the directory `name` in at_fd, on device dev, is on a kernel
    // file system (one that cannot be looked at is not).
    bool is_kernel(dev_t dev, int at_fd, const char* name) {
        Kind k;
        kind(dev, at_fd, name, k);
        return k.kernel;
    }

  private:
    std::mutex mutex_;
    std::unordered_map<dev_t, Kind> known_;
};

// One thread's memory of the device it asked about last: a walk stays on
// one device for long, and then needs neither the lock nor the table.
class LastDevice {
  public:
    const KernelFs::Kind& kind(KernelFs& fs, dev_t dev, int at_fd, const char* name) {
        if (known_ && dev == dev_)
            return kind_;
        KernelFs::Kind k;
        if (!fs.kind(dev, at_fd, name, k)) {
            unknown_ = k;
            return unknown_;
        }
        known_ = true;
        dev_ = dev;
        kind_ = k;
        return kind_;
    }
    // The kind of device dev if it is the one asked about last; null
    // otherwise (nothing is looked up).
    const KernelFs::Kind* last(dev_t dev) const { return known_ && dev == dev_ ? &kind_ : nullptr; }

  private:
    bool known_ = false;
    dev_t dev_ = 0;
    KernelFs::Kind kind_, unknown_;
};

}  // namespace pm
