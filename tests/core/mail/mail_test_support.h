/*
 * Shared helpers for the mail tests. They read and write whole files and list, sorted, every file
 * below a folder. MailScene gives a test its own temporary base folder, an account and a
 * TPublicMail over that base's Documents folder, with the full codec table loaded.
 */
#pragma once

#include "core/mail/public_mail.h"
#include "core/util/six_bit_codec.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vantry::test {

// The whole symbol table, as the main window assembles it.
inline void UseFullCodecTable()
{
    // Clearing first makes each call, one per scene, start from the same table instead of adding
    // the pieces again.
    core::CodecTable::Clear();
    for (const QString& piece : core::kCodecPieces)
        core::CodecTable::Append(piece);
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ASSERT in a void helper only returns from the helper, so the calling test keeps running
    // after a failure here.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every file below the folder, relative paths, sorted.
inline QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    const QDir root(folder);
    // A std::function, not a plain lambda, so the lambda can call itself for each subfolder.
    // Folders themselves are never listed, so empty folders leave no trace.
    std::function<void(const QString&)> walk = [&](const QString& path) {
        for (const QFileInfo& entry :
            QDir(path).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (entry.isDir())
                walk(entry.absoluteFilePath());
            else
                files << root.relativeFilePath(entry.absoluteFilePath());
        }
    };
    walk(folder);
    files.sort();
    return files;
}

// A mail module over a fresh base folder, with a user identifier like this
// machine's.
struct MailScene {
    // Declared before mail, so the temporary folder exists when mail's initializer reads its path.
    QTemporaryDir base;
    core::MailAccount account;
    core::TPublicMail mail;

    // The lambda handed to mail reads account each time it is called, so a test may change the
    // scene's account after construction.
    explicit MailScene(core::MailAccount mailAccount = {},
        const QString& userId = QStringLiteral("1A2B - 3C4D - 5E6F - 7A8B - 9C0D"))
        : account(std::move(mailAccount))
        , mail(base.path() + QStringLiteral("/Documents"), userId, [this] { return account; })
    {
        UseFullCodecTable();
        // Made after mail is constructed, so the module is handed a path that does not exist yet
        // at that moment.
        QDir().mkpath(base.path() + QStringLiteral("/Documents"));
    }
};

} // namespace vantry::test
