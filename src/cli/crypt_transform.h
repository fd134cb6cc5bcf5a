#pragma once

#include "crypt_options.h"

namespace vantry::cli {

// The encrypt and decrypt commands: one file, or every file below a folder laid
// out as the window lays out a folder run. Returns the exit status.
int RunTransform(const CryptOptions& options);

} // namespace vantry::cli
