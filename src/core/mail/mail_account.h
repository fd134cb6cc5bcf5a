#pragma once

#include "public_mail.h"

namespace vantry::core {

class SystemSettings;

// The account as the settings window holds it: its address and password fields,
// read anew at every connection. The settings must outlive the source.
MailAccountSource AccountOf(const SystemSettings& settings);

} // namespace vantry::core
