/*
 * Replaces a file's whole content through QSaveFile, so the target changes only when the commit
 * succeeds.
 */
#include "atomic_file.h"

#include <QSaveFile>

#include <stdexcept>

namespace vantry::core {

void WriteFileAtomically(const QString& path, const QByteArray& content)
{
    // QSaveFile writes beside the target, fsyncs and renames on commit.
    QSaveFile file(path);
    // Open and write failures discard the unfinished temporary before throwing.
    auto fail = [&](const QString& reason) {
        file.cancelWriting();
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2").arg(path, reason).toStdString());
    };
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    // A short write counts as a failure as well.
    if (file.write(content) != content.size())
        fail(file.errorString());
    if (!file.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()).toStdString());
}

} // namespace vantry::core
