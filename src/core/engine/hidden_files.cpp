/*
 * Keeps the ".hidden" list of a folder: reading splits it into names, and hiding rewrites the
 * whole list with the new name added, one name per line.
 */
#include "hidden_files.h"

#include "core/util/atomic_file.h"

#include <QFile>
#include <QFileInfo>

namespace vantry::core {

namespace {
QString HiddenListOf(const QString& path) { return QFileInfo(path).absolutePath() + QStringLiteral("/.hidden"); }

QStringList ReadNames(const QString& listPath)
{
    QFile file(listPath);
    // An absent or unreadable list reads as no names, so the first hide creates the list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

void HideFile(const QString& path)
{
    const QString listPath = HiddenListOf(path);
    QStringList names = ReadNames(listPath);
    const QString name = QFileInfo(path).fileName();
    if (names.contains(name))
        return;
    names << name;
    WriteFileAtomically(listPath, (names.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

bool IsListedHidden(const QString& path)
{
    return ReadNames(HiddenListOf(path)).contains(QFileInfo(path).fileName());
}

} // namespace vantry::core
