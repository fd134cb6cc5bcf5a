/*
 * Holds the cipher and hash selections as positions, with -1 for none. Cipher and Hash return the
 * registry's objects at those positions, and the display texts come from the catalogue at the same
 * positions. Load and Save keep the two positions in an INI file. Properties, GetFileHash and the
 * job builders all work from the current selection. The jobs carry only algorithm ids.
 */
#include "standard_cipher_settings.h"

#include "standard_protect_process.h"
#include "standard_unprotect_process.h"

#include "core/util/file_utils.h"
#include "core/util/ini_file.h"
#include "crypto/fileformat/file_hash.h"
#include "crypto/registry/algorithm_catalogue.h"

#include <QFileInfo>

namespace vantry::core {

namespace {

const QString kSection = QStringLiteral("MECHANISM");
const QString kCipherKey = QStringLiteral("SCN");
const QString kHashKey = QStringLiteral("SHN");
const QString kNotAvailable = QStringLiteral("N/A");

QString FromView(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString Bits(int bits)
{
    return QString::number(bits) + QStringLiteral(" Bits");
}

// Any position outside [0, size) becomes -1, so a bad stored or typed value clears the selection.
// Example: with size 5, position 5 gives -1 and position 4 stays 4.
int Bounded(int position, std::size_t size)
{
    return position >= 0 && static_cast<std::size_t>(position) < size ? position : -1;
}

} // namespace

StandardCipherSettings::StandardCipherSettings(QString settingsPath)
    : settingsPath_(std::move(settingsPath))
{
    CipherListChange();
}

QString StandardCipherSettings::DefaultSettingsPath(const QString& baseFolder)
{
    return baseFolder + QStringLiteral("/Vantry/System/DAV.ini");
}

QStringList StandardCipherSettings::CipherNames() const
{
    QStringList names;
    for (const auto& entry : crypto::CipherCatalogue())
        names << FromView(entry.displayName);
    return names;
}

QStringList StandardCipherSettings::HashNames() const
{
    QStringList names;
    for (const auto& entry : crypto::HashCatalogue())
        names << FromView(entry.displayName);
    return names;
}

void StandardCipherSettings::SetCipherIndex(int position)
{
    cipherIndex_ = Bounded(position, registry_.Ciphers().size());
}

void StandardCipherSettings::SetHashIndex(int position)
{
    hashIndex_ = Bounded(position, registry_.Hashes().size());
}

crypto::TDCP_cipher* StandardCipherSettings::Cipher() const
{
    // The atomic is read once into i, so the test and the index use the same value.
    const int i = cipherIndex_;
    return i >= 0 ? registry_.Ciphers()[static_cast<std::size_t>(i)] : nullptr;
}

crypto::TDCP_hash* StandardCipherSettings::Hash() const
{
    const int i = hashIndex_;
    return i >= 0 ? registry_.Hashes()[static_cast<std::size_t>(i)] : nullptr;
}

QString StandardCipherSettings::CipherText() const
{
    const int i = cipherIndex_;
    return i >= 0 ? FromView(crypto::CipherCatalogue()[static_cast<std::size_t>(i)].displayName) : QString();
}

QString StandardCipherSettings::HashText() const
{
    const int i = hashIndex_;
    return i >= 0 ? FromView(crypto::HashCatalogue()[static_cast<std::size_t>(i)].displayName) : QString();
}

StandardCipherSettings::PropertyTexts StandardCipherSettings::Properties() const
{
    const crypto::TDCP_cipher* cipher = Cipher();
    const crypto::TDCP_hash* hash = Hash();
    PropertyTexts texts { kNotAvailable, kNotAvailable, kNotAvailable };
    // The key size shown is the smaller of the cipher's maximum key size and the hash size.
    // Example: 256 and 160 give "160 Bits".
    if (cipher != nullptr && hash != nullptr)
        texts.keySize = Bits(
            cipher->GetMaxKeySize() < hash->GetHashSize() ? cipher->GetMaxKeySize() : hash->GetHashSize());
    if (hash != nullptr)
        texts.hashSize = Bits(hash->GetHashSize());
    // The cast gives null for a non-block cipher or for no selection, so the block size stays
    // "N/A".
    if (const auto* block = dynamic_cast<const crypto::TDCP_blockcipher*>(cipher))
        texts.blockSize = Bits(block->GetBlockSize());
    return texts;
}

void StandardCipherSettings::Load()
{
    ForceFolders(QFileInfo(settingsPath_).absolutePath());
    const IniFile ini(settingsPath_);
    // Stored values pass through the setters, so an out-of-range number becomes -1.
    SetCipherIndex(ini.ReadInteger(kSection, kCipherKey, 0));
    SetHashIndex(ini.ReadInteger(kSection, kHashKey, 0));
}

void StandardCipherSettings::Save() const
{
    ForceFolders(QFileInfo(settingsPath_).absolutePath());
    IniFile ini(settingsPath_);
    // With no selection this writes -1, which Load later reads back as no selection.
    ini.WriteInteger(kSection, kCipherKey, cipherIndex_);
    ini.WriteInteger(kSection, kHashKey, hashIndex_);
    ini.Save();
}

QString StandardCipherSettings::GetFileHash(const QString& fileName) const
{
    crypto::TDCP_hash* hash = Hash();
    if (hash == nullptr)
        return {};
    // The text passed is the name itself, viewed as UTF-16 over the QString's data.
    const std::u16string text = crypto::GetFileHash(*hash,
        std::u16string_view(
            reinterpret_cast<const char16_t*>(fileName.utf16()), static_cast<std::size_t>(fileName.size())));
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

WorkerJob StandardCipherSettings::ProtectJob() const
{
    const crypto::TDCP_cipher* cipher = Cipher();
    const crypto::TDCP_hash* hash = Hash();
    if (cipher == nullptr || hash == nullptr)
        return {};
    // Only the ids go to the job, and the worker builds its own objects from them.
    return TStandardProtectProcess::Job(cipher->GetId(), hash->GetId());
}

WorkerJob StandardCipherSettings::UnprotectJob() const
{
    const crypto::TDCP_cipher* cipher = Cipher();
    const crypto::TDCP_hash* hash = Hash();
    if (cipher == nullptr || hash == nullptr)
        return {};
    return TStandardUnprotectProcess::Job(cipher->GetId(), hash->GetId());
}

} // namespace vantry::core
