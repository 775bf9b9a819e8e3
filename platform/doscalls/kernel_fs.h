// Kernel file systems (process and device tables, control files): their
// directories are listed as system entries and never walked. Which device
// is one is found once by its file system's magic number and remembered;
// the walk and the read-ahead's workers share what is known.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <unordered_map>

namespace pm {

// Whether a file system magic number (statfs f_type) is a kernel one.
bool is_kernel_magic(unsigned long magic);

class KernelFs {
  public:
    // Whether the directory `name` in at_fd, on device dev, is on a kernel
    // file system. A directory that cannot be looked at is not (and is not
    // remembered).
    bool is_kernel(dev_t dev, int at_fd, const char* name);

  private:
    std::mutex mutex_;
    std::unordered_map<dev_t, bool> known_;
};

}  // namespace pm
