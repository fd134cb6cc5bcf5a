/*
 * Checks that a mail object built on a settings-backed account reads the address field at each
 * ConfigureServers call, not once at construction. Changing the address edit between two calls
 * changes MailUsername. It also pins the default server names and ports.
 */
#include "core/mail/mail_account.h"
#include "core/settings/system_settings.h"
#include "mail_test_support.h"

#include <QImage>

using namespace vantry::core;

namespace {

TEST(MailAccountTest, ConnectionsReadTheSettingsFieldsAsTheyAreNow)
{
    QTemporaryDir base;
    ProcessState state;
    ScriptedPrompter prompter;
    SystemSettings settings(state, prompter, {}, base.path());
    vantry::test::UseFullCodecTable();
    TPublicMail mail(base.path(), QStringLiteral("1A2B - 3C4D"), AccountOf(settings));
    settings.SetMailAddressEdit(QStringLiteral("first@vantry.test"));
    mail.ConfigureServers();
    EXPECT_EQ(mail.MailUsername, QStringLiteral("first@vantry.test"));
    settings.SetMailAddressEdit(QStringLiteral("second@vantry.test"));
    settings.SetMailPasswordEdit(QStringLiteral("secret"));
    mail.ConfigureServers();
    EXPECT_EQ(mail.MailUsername, QStringLiteral("second@vantry.test"));
    // The defaults are the Outlook service's.
    EXPECT_EQ(mail.SMTPPort, 587);
    EXPECT_EQ(mail.POPPort, 995);
    EXPECT_EQ(mail.SMTPServer, QStringLiteral("smtp-mail.outlook.com"));
    EXPECT_EQ(mail.POPServer, QStringLiteral("outlook.office365.com"));
}

} // namespace
