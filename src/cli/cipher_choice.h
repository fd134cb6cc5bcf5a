#pragma once

#include "crypt_options.h"

#include "core/standard/standard_cipher_settings.h"

#include <memory>

namespace vantry::cli {

// The cipher and hash saved by the window in DAV.ini, read only when there is
// one: the tool creates no folders. Without it, the window's defaults.
std::unique_ptr<core::StandardCipherSettings> SavedSettings();

// Applies --cipher and --hash over the saved choice; false (after saying why, and
// with the exit status in status) when a name matches nothing or no pair is chosen.
bool ChoosePair(core::StandardCipherSettings& settings, const CryptOptions& options, int& status);

} // namespace vantry::cli
