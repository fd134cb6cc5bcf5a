#include "crypt_tool.h"

#include "password_reader.h"
#include "progress_bar.h"

#include "core/standard/standard_algorithm_names.h"
#include "core/standard/standard_cipher_settings.h"
#include "core/standard/standard_file_routines.h"
#include "core/util/special_folders.h"
#include "crypto/framework/dcp_blockcipher.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace vantry::cli {

namespace {

// Files from this size on get a progress bar on a terminal.
constexpr qint64 kProgressFromBytes = 64LL << 20;

void Print(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
}

void Complain(const QString& text)
{
    std::fprintf(stderr, "vantry-crypt: %s\n", text.toUtf8().constData());
}

QString FromU16(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), text.size());
}

// The saved choice, read only when there is one: the tool creates no folders.
std::unique_ptr<core::StandardCipherSettings> SavedSettings()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QFileInfo(documents).isDir())
        return std::make_unique<core::StandardCipherSettings>(QString());
    auto settings = std::make_unique<core::StandardCipherSettings>(
        core::StandardCipherSettings::DefaultSettingsPath(core::BaseFolder()));
    if (QFileInfo(settings->SettingsPath()).isFile())
        settings->Load();
    return settings;
}

// Applies --cipher and --hash over the saved choice; false (after saying why) when
// a name matches nothing or no pair is chosen.
bool ChoosePair(core::StandardCipherSettings& settings, const CryptOptions& options, int& status)
{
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
    if (settings.Cipher() == nullptr || settings.Hash() == nullptr) {
        Complain(QStringLiteral("\"%1\" selects no %2; give --%2")
                     .arg(settings.SettingsPath(),
                         settings.Cipher() == nullptr ? QStringLiteral("cipher") : QStringLiteral("hash")));
        return false;
    }
    return true;
}

std::optional<QString> ReadPassword(const CryptOptions& options, QString& error)
{
    if (!options.passwordFile.isEmpty())
        return PasswordFromFile(options.passwordFile, error);
    if (options.passwordFromStdin)
        return PasswordFromStdin(error);
    return PasswordFromTerminal(options.command == CryptCommand::Encrypt, error);
}

int Transform(const CryptOptions& options)
{
    auto settings = SavedSettings();
    int status = kExitSuccess;
    if (!ChoosePair(*settings, options, status))
        return status;
    const QString& source = options.paths[0];
    const QString& target = options.paths[1];
    const bool encrypt = options.command == CryptCommand::Encrypt;

    // Checked before the password is asked, so nobody types it for nothing.
    if (!QFileInfo(source).isFile()) {
        Complain(QStringLiteral("Cannot open \"%1\": %2")
                     .arg(source,
                         QFileInfo::exists(source) ? QStringLiteral("not a file")
                                                   : QStringLiteral("No such file or directory")));
        return kExitFailure;
    }
    if (QFileInfo::exists(target) && !options.force) {
        Complain(QStringLiteral("Cannot write \"%1\": the file exists (--force replaces it)").arg(target));
        return kExitFailure;
    }

    QString error;
    std::optional<QString> password = ReadPassword(options, error);
    if (!password) {
        Complain(error);
        return kExitFailure;
    }
    if (password->isEmpty() && !options.allowEmptyPassword) {
        Complain(QStringLiteral("The password is empty (--allow-empty-password accepts that)"));
        return kExitFailure;
    }

    std::unique_ptr<ProgressBar> bar;
    if (!options.quiet && ::isatty(STDERR_FILENO) && QFileInfo(source).size() >= kProgressFromBytes)
        bar = std::make_unique<ProgressBar>(
            encrypt ? QStringLiteral("Encrypting") : QStringLiteral("Decrypting"));
    const core::ProgressSink progress = [&bar](int percent) {
        if (bar)
            bar->Show(percent);
    };
    const core::WorkerResult result = encrypt ? core::EncryptStandardFile(source, target, *settings->Cipher(),
                                          *settings->Hash(), *password, progress)
                                              : core::DecryptStandardFile(source, target, *settings->Cipher(),
                                                  *settings->Hash(), *password, progress);
    password->fill(QChar(0));
    bar.reset();
    if (!result.ok) {
        Complain(result.error);
        return kExitFailure;
    }
    return kExitSuccess;
}

int List()
{
    auto settings = SavedSettings();
    const auto& ciphers = settings->Algorithms().Ciphers();
    const auto& hashes = settings->Algorithms().Hashes();
    const QStringList cipherNames = settings->CipherNames();
    const QStringList hashNames = settings->HashNames();
    Print(QStringLiteral("Ciphers: position, name, short name, largest key, block\n"));
    for (std::size_t i = 0; i < ciphers.size(); ++i) {
        const auto* block = dynamic_cast<const crypto::TDCP_blockcipher*>(ciphers[i]);
        Print(QStringLiteral("%1%2  %3  %4  %5 bits  %6\n")
                  .arg(static_cast<int>(i) == settings->CipherIndex() ? QLatin1Char('*') : QLatin1Char(' '))
                  .arg(i, 2)
                  .arg(cipherNames[static_cast<qsizetype>(i)], -44)
                  .arg(core::ShortAlgorithmName(ciphers[i]->GetId()), -9)
                  .arg(ciphers[i]->GetMaxKeySize(), 4)
                  .arg(block != nullptr ? QString::number(block->GetBlockSize()) + QStringLiteral(" bits")
                                        : QStringLiteral("stream")));
    }
    Print(QStringLiteral("\nHashes: position, name, short name, digest\n"));
    for (std::size_t i = 0; i < hashes.size(); ++i)
        Print(QStringLiteral("%1%2  %3  %4  %5 bits\n")
                  .arg(static_cast<int>(i) == settings->HashIndex() ? QLatin1Char('*') : QLatin1Char(' '))
                  .arg(i, 2)
                  .arg(hashNames[static_cast<qsizetype>(i)], -44)
                  .arg(core::ShortAlgorithmName(hashes[i]->GetId()), -9)
                  .arg(hashes[i]->GetHashSize(), 4));
    Print(QStringLiteral("\n* the pair used without --cipher and --hash\n"));
    return kExitSuccess;
}

int SelfTest()
{
    core::StandardCipherSettings settings { QString() };
    int failures = 0;
    auto report = [&failures](const QString& name, bool ok) {
        Print(QStringLiteral("%1  %2\n")
                  .arg(name, -24)
                  .arg(ok ? QStringLiteral("ok") : QStringLiteral("FAILED")));
        failures += ok ? 0 : 1;
    };
    for (crypto::TDCP_cipher* cipher : settings.Algorithms().Ciphers())
        report(FromU16(cipher->GetAlgorithm()), cipher->SelfTest());
    for (crypto::TDCP_hash* hash : settings.Algorithms().Hashes())
        report(FromU16(hash->GetAlgorithm()), hash->SelfTest());
    if (failures > 0)
        Complain(QStringLiteral("%1 of the algorithms failed their self-test").arg(failures));
    return failures == 0 ? kExitSuccess : kExitFailure;
}

int FileHash(const CryptOptions& options)
{
    auto settings = SavedSettings();
    if (!options.hash.isEmpty()) {
        const int position = core::FindHashPosition(options.hash);
        if (position < 0) {
            Complain(QStringLiteral("no hash '%1'; 'vantry-crypt list' shows them").arg(options.hash));
            return kExitUsage;
        }
        settings->SetHashIndex(position);
    }
    if (settings->Hash() == nullptr) {
        Complain(QStringLiteral("\"%1\" selects no hash; give --hash").arg(settings->SettingsPath()));
        return kExitFailure;
    }
    for (const QString& path : options.paths)
        Print(settings->GetFileHash(path) + QStringLiteral("  ") + path + QLatin1Char('\n'));
    return kExitSuccess;
}

} // namespace

int RunCryptCommand(const CryptOptions& options)
{
    switch (options.command) {
    case CryptCommand::Help:
        Print(CryptUsage());
        return kExitSuccess;
    case CryptCommand::Encrypt:
    case CryptCommand::Decrypt:
        return Transform(options);
    case CryptCommand::List:
        return List();
    case CryptCommand::SelfTest:
        return SelfTest();
    case CryptCommand::FileHash:
        return FileHash(options);
    }
    return kExitFailure;
}

} // namespace vantry::cli
