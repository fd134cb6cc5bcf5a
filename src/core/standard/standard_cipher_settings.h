#pragma once

#include "core/engine/worker_job.h"
#include "core/util/special_folders.h"
#include "crypto/registry/algorithm_registry.h"

#include <QString>
#include <QStringList>

#include <atomic>

namespace vantry::core {

// The standard-cipher method's choice: one object of every algorithm, the cipher
// and hash lists in their fixed order, the selected entry of each (a position, -1
// for none), the texts handed to other windows, and "DAV.ini", which keeps the two
// positions. Setting a position changes only the selection; the change handlers
// (CipherListChange, HashListChange) also take over the display texts, as a user's
// change of a list does.
class StandardCipherSettings {
public:
    struct PropertyTexts {
        QString keySize;
        QString blockSize;
        QString hashSize;
    };

    // Base folder + "/Vantry/System/DAV.ini".
    static QString DefaultSettingsPath(const QString& baseFolder = BaseFolder());

    // Starts as a new window does: position 0 in both lists and the cipher list's
    // change handler run once, so SelectedHash stays empty until a hash is picked.
    explicit StandardCipherSettings(QString settingsPath = DefaultSettingsPath());
    StandardCipherSettings(const StandardCipherSettings&) = delete;
    StandardCipherSettings& operator=(const StandardCipherSettings&) = delete;

    const QString& SettingsPath() const { return settingsPath_; }

    const crypto::AlgorithmRegistry& Algorithms() const { return registry_; }
    QStringList CipherNames() const;
    QStringList HashNames() const;

    int CipherIndex() const { return cipherIndex_; }
    int HashIndex() const { return hashIndex_; }
    // A position outside the list leaves the list without a selection.
    void SetCipherIndex(int position);
    void SetHashIndex(int position);

    // The selected objects; nullptr without a selection.
    crypto::TDCP_cipher* Cipher() const;
    crypto::TDCP_hash* Hash() const;
    // The current texts of the lists (process records, debug lines); empty without
    // a selection.
    QString CipherText() const;
    QString HashText() const;

    void CipherListChange() { selectedCipher_ = CipherText(); }
    void HashListChange() { selectedHash_ = HashText(); }
    // The texts the main and package windows show after the window closes with OK.
    const QString& SelectedCipher() const { return selectedCipher_; }
    const QString& SelectedHash() const { return selectedHash_; }

    // The property labels for the current selection; "N/A" where a list has none.
    PropertyTexts Properties() const;
    static QString CipherModeText() { return QStringLiteral("Cipher Block Chaining [CBC]"); }

    // Reads "SCN" and "SHN" of section "MECHANISM" (0 when missing or damaged) into
    // the selections, creating the settings folder when missing.
    void Load();
    // Writes both positions; throws std::runtime_error naming the file and reason.
    void Save() const;

    // The selected hash's digest of the text fileName (not of the file), as
    // lowercase hexadecimal; empty without a selected hash.
    QString GetFileHash(const QString& fileName) const;

    // Workers bound to the current selection (they key their own objects of the
    // selected classes); empty when a list has no selection.
    WorkerJob ProtectJob() const;
    WorkerJob UnprotectJob() const;

private:
    QString settingsPath_;
    crypto::AlgorithmRegistry registry_;
    std::atomic<int> cipherIndex_ { 0 };
    std::atomic<int> hashIndex_ { 0 };
    QString selectedCipher_;
    QString selectedHash_;
};

} // namespace vantry::core
