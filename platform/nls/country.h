// Country settings from the host locale (LC_TIME, with the LC_ALL / LANG
// fallbacks), computed once.
#pragma once

#include <optional>

#include <os2.h>

#include "core/platform.h"

namespace pm {

class Country : public Service {
  public:
    // The settings of the current country; computed on first use.
    const COUNTRYINFO& info();

    // Test seams: answer these settings instead of the host's, or make every
    // DosGetCtryInfo fail; clear_override() goes back to the host's.
    void set_override(const COUNTRYINFO& ci) { override_ = ci; }
    void clear_override() { override_.reset(); }
    void set_failing(bool failing) { failing_ = failing; }
    bool failing() const { return failing_; }

  private:
    std::optional<COUNTRYINFO> host_;
    std::optional<COUNTRYINFO> override_;
    bool failing_ = false;
};

}  // namespace pm
