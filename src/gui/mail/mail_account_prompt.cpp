/*
 * Skips the dialog only when both the address and the password are non-empty. Otherwise an
 * accepted dialog's values go into the settings model, and SyncFromModel copies them into the
 * settings window's controls.
 */
#include "mail_account_prompt.h"

#include "gui/settings/system_settings_form.h"
#include "mail_gate.h"

namespace vantry::gui {

bool EnsureMailAccount(TSystemSettingsForm& settings, TMailGate& gate)
{
    core::SystemSettings& model = settings.Settings();
    if (!model.MailAddressEdit().isEmpty() && !model.MailPasswordEdit().isEmpty())
        return true;
    if (!gate.Execute())
        return false;
    model.SetMailAddressEdit(gate.MailAddress());
    model.SetMailPasswordEdit(gate.Password());
    settings.SyncFromModel();
    return true;
}

} // namespace vantry::gui
