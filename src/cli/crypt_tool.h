#pragma once

#include "crypt_options.h"

namespace vantry::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
// A folder run in which some files were done and others failed.
inline constexpr int kExitPartial = 3;

// Runs one command of the tool; returns its exit status.
int RunCryptCommand(const CryptOptions& options);

} // namespace vantry::cli
