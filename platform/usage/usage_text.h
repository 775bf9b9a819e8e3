// The --help and --version texts, made at build time from docs/usage.txt
// (by trovik-usage).
#pragma once

#include <string_view>

namespace pm {

extern const std::string_view kHelpText;
extern const std::string_view kVersionText;

}  // namespace pm
