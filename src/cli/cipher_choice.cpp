/*
 * Builds the standard cipher settings that the command-line tool starts from, then lays the
 * --cipher and --hash choices over them. SavedSettings loads the window's saved settings file only
 * when a documents folder exists and the file is there. ChoosePair turns the given names into
 * positions and then checks that a cipher and a hash both end up selected. It reports the reason
 * through Complain and returns an exit status through its out-parameter.
 */
#include "cipher_choice.h"

#include "crypt_tool.h"
#include "tool_output.h"

#include "core/standard/standard_algorithm_names.h"
#include "core/util/special_folders.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace vantry::cli {

std::unique_ptr<core::StandardCipherSettings> SavedSettings()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With no usable documents folder the settings get an empty path, so nothing is loaded and the
    // defaults stand.
    if (documents.isEmpty() || !QFileInfo(documents).isDir())
        return std::make_unique<core::StandardCipherSettings>(QString());
    auto settings = std::make_unique<core::StandardCipherSettings>(
        core::StandardCipherSettings::DefaultSettingsPath(core::BaseFolder()));
    // A missing settings file is not loaded, so a first run keeps the defaults and no file or
    // folder is created.
    if (QFileInfo(settings->SettingsPath()).isFile())
        settings->Load();
    return settings;
}

bool ChoosePair(core::StandardCipherSettings& settings, const CryptOptions& options, int& status)
{
    // The status is the usage error while an unknown name can still be refused. From here on it
    // becomes plain failure.
    status = kExitUsage;
    if (!options.cipher.isEmpty()) {
        const int position = core::FindCipherPosition(options.cipher);
        if (position < 0) {
            Complain(QStringLiteral("no cipher '%1'; 'vantry-crypt list' shows them").arg(options.cipher));
            return false;
        }
        settings.SetCipherIndex(position);
    }
    if (!options.hash.isEmpty()) {
        const int position = core::FindHashPosition(options.hash);
        if (position < 0) {
            Complain(QStringLiteral("no hash '%1'; 'vantry-crypt list' shows them").arg(options.hash));
            return false;
        }
        settings.SetHashIndex(position);
    }
    status = kExitFailure;
    // This check runs even when neither option is given, so a saved file whose indexes select
    // nothing is reported together with the option that is missing.
    if (settings.Cipher() == nullptr || settings.Hash() == nullptr) {
        Complain(QStringLiteral("\"%1\" selects no %2; give --%2")
                     .arg(settings.SettingsPath(),
                         settings.Cipher() == nullptr ? QStringLiteral("cipher") : QStringLiteral("hash")));
        return false;
    }
    return true;
}

} // namespace vantry::cli
