#include "welcome_flag.h"

#include "core/util/ini_file.h"

#include <QDir>
#include <QFileInfo>

namespace vantry::core {

namespace {
const QString kSection = QStringLiteral("Welcome");
const QString kKey = QStringLiteral("Shown");
} // namespace

bool WelcomeShown(const QString& settingsPath)
{
    return IniFile(settingsPath).ReadBool(kSection, kKey, false);
}

void MarkWelcomeShown(const QString& settingsPath)
{
    // At a first start the folder of the file may not exist yet.
    QDir().mkpath(QFileInfo(settingsPath).path());
    IniFile ini(settingsPath);
    ini.WriteBool(kSection, kKey, true);
    ini.Save();
}

} // namespace vantry::core
