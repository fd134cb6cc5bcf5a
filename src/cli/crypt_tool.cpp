/*
 * Carries out a parsed command and returns the tool's exit status. RunCryptCommand dispatches on
 * the command: help prints the usage text, encrypt and decrypt go to RunTransform, and list,
 * selftest and file-hash run here. List and FileHash start from the saved settings, so they show
 * the pair the window would use. SelfTest builds settings with an empty path, so it tests the
 * algorithm set without reading any saved file.
 */
#include "crypt_tool.h"

#include "cipher_choice.h"
#include "crypt_transform.h"
#include "tool_output.h"

#include "core/standard/standard_algorithm_names.h"
#include "crypto/framework/dcp_blockcipher.h"

namespace vantry::cli {

namespace {

// The u16string's size counts char16_t units, which is the length fromUtf16 expects.
QString FromU16(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), text.size());
}

// Prints each cipher and each hash with its position, marking with '*' the one the saved settings
// select. Negative field widths left-align the names, and ciphers that are not block ciphers show
// "stream" instead of a block size.
int List()
{
    auto settings = SavedSettings();
    const auto& ciphers = settings->Algorithms().Ciphers();
    const auto& hashes = settings->Algorithms().Hashes();
    const QStringList cipherNames = settings->CipherNames();
    const QStringList hashNames = settings->HashNames();
    Print(QStringLiteral("Ciphers: position, name, short name, largest key, block\n"));
    for (std::size_t i = 0; i < ciphers.size(); ++i) {
        // dynamic_cast yields null for a cipher that is not a block cipher, and the last column
        // uses that to choose its text.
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

// Runs every cipher's and hash's own self-test and prints one line for each. It carries on after a
// failure so every result is shown, then returns failure if any test failed.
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

// --hash is resolved the same way ChoosePair resolves it, but the cipher is left alone. The output
// is one line per path in argument order: the hash, two spaces, then the path.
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
    // Reached when no --hash is given and the saved settings select no hash; it fails before
    // anything is printed.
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
        return RunTransform(options);
    case CryptCommand::List:
        return List();
    case CryptCommand::SelfTest:
        return SelfTest();
    case CryptCommand::FileHash:
        return FileHash(options);
    }
    // Every enumerator returns inside the switch; only a value outside the enum reaches this line
    // and yields failure.
    return kExitFailure;
}

} // namespace vantry::cli
