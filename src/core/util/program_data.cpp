/*
 * Resolves the default key-file path from the running program's folder, preferring the copy beside
 * the program over the installed one.
 */
#include "program_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vantry::core {

QString DefaultKeyFilePath()
{
    return DefaultKeyFilePath(QCoreApplication::applicationDirPath());
}

QString DefaultKeyFilePath(const QString& programFolder)
{
    const QString besideProgram = programFolder + QStringLiteral("/Picture/Pic_001.jpg");
    const QString installed
        = QDir::cleanPath(programFolder + QStringLiteral("/../share/vantry/Picture/Pic_001.jpg"));
    // When both copies exist, the one beside the program wins.
    for (const QString& path : { besideProgram, installed }) {
        if (QFileInfo(path).isFile())
            return path;
    }
    return besideProgram;
}

} // namespace vantry::core
