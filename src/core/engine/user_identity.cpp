/*
 * Derives a user id that is stable for this machine: an HMAC-SHA256 of the trimmed machine id,
 * keyed with a fixed label and shown as five upper-case hex groups. The id is read from the first
 * of two machine-id files that gives a non-empty id, or else built from Qt's machine id and host
 * name.
 */
#include "user_identity.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QSysInfo>

namespace vantry::core {

QString CurrentUserIdFor(const QByteArray& machineId)
{
    // Keyed with the program's own label, so the id cannot be matched with the
    // machine id other programs may show.
    const QByteArray digest = QMessageAuthenticationCode::hash(machineId.trimmed(),
                                                               QByteArrayLiteral("Vantry user identifier"),
                                                               QCryptographicHash::Sha256)
                                  .toHex()
                                  .toUpper();
    QStringList groups;
    // Keeps only the first 20 of the digest's 64 hex digits, as five groups of four.
    for (int i = 0; i < 5; ++i)
        groups << QString::fromLatin1(digest.mid(i * 4, 4));
    return groups.join(QStringLiteral(" - "));
}

QString ComputeCurrentUserID()
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray id = file.readAll().trimmed();
            if (!id.isEmpty())
                return CurrentUserIdFor(id);
        }
    }
    // Reached only when neither file could be opened or gave a non-empty id.
    return CurrentUserIdFor(QSysInfo::machineUniqueId() + QSysInfo::machineHostName().toUtf8());
}

} // namespace vantry::core
