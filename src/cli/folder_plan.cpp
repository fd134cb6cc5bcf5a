#include "folder_plan.h"

#include "core/engine/folder_targets.h"
#include "core/records/vantry_data.h"

#include <QDir>
#include <QFileInfo>

namespace vantry::cli {

namespace {
QString AbsoluteClean(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
} // namespace

FolderPlan PlanFolderRun(const QString& sourceFolder, const QString& resultFolder)
{
    FolderPlan plan;
    // Absolute paths: a relative source would leave the result rule a path it
    // cannot cut the shown folder from.
    const QString source = AbsoluteClean(sourceFolder);
    plan.shownFolder = QFileInfo(source).absolutePath();
    plan.resultFolder = AbsoluteClean(resultFolder);
    if (!plan.resultFolder.endsWith(QLatin1Char('/')))
        plan.resultFolder += QLatin1Char('/');

    core::TVantryData records;
    const core::FolderWalkResult walk = records.SetAllFilesToDB(source, core::kFileInFolderNote, QString());
    for (const QString& path : walk.paths) {
        plan.rows.append({ path, core::kFileInFolderNote });
        plan.targets.append(
            core::RowTargetPath(path, core::kFileInFolderNote, plan.resultFolder, plan.shownFolder));
    }
    return plan;
}

} // namespace vantry::cli
