/*
 * Returns a callable that rereads the mail address and password from the referenced settings,
 * which must outlive it.
 */
#include "mail_account.h"

#include "core/settings/system_settings.h"

namespace vantry::core {

MailAccountSource AccountOf(const SystemSettings& settings)
{
    return [&settings] { return MailAccount { settings.MailAddressEdit(), settings.MailPasswordEdit() }; };
}

} // namespace vantry::core
