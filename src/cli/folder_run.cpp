#include "folder_run.h"

#include "progress_bar.h"

#include "core/engine/folder_targets.h"
#include "core/util/file_utils.h"

#include <memory>
#include <optional>
#include <unistd.h>

namespace vantry::cli {

namespace {

void ChooseStandardPair(core::ProcessEngine::Hooks& hooks, const core::StandardCipherSettings& standard)
{
    hooks.cipherName = [&standard] { return standard.CipherText(); };
    hooks.hashName = [&standard] { return standard.HashText(); };
    hooks.standardEncrypt = [&standard] { return standard.ProtectJob(); };
    hooks.standardDecrypt = [&standard] { return standard.UnprotectJob(); };
}

} // namespace

core::FolderRunReport RunFolderPlan(const TransformJob& job, const FolderPlan& plan)
{
    // What the window writes into the shared state before its folder run.
    core::ProcessState state;
    state.ProcessKind = job.kind;
    state.EncryptedFolder = plan.resultFolder;
    state.DecryptedFolder = plan.resultFolder;
    state.CurrentPassword = job.password;
    state.KeyFilePath = job.keyFile;
    state.FileNote = core::kFileInFolderNote;
    state.FolderRun = true;

    // The window's result folders exist before its runs; the run then watches the
    // disk under them from its start.
    core::ForceFolders(plan.resultFolder);

    std::optional<core::FolderRunReport> report;
    {
        // The bar outlives the engine, which may still tell progress as it goes.
        std::unique_ptr<ProgressBar> bar;
        int shown = -1;
        if (!job.quiet && ::isatty(STDERR_FILENO) != 0)
            bar = std::make_unique<ProgressBar>(
                job.Encrypts() ? QStringLiteral("Encrypting") : QStringLiteral("Decrypting"));

        core::ProcessEngine engine(state);
        core::ProcessEngine::Hooks hooks;
        if (job.standard != nullptr)
            ChooseStandardPair(hooks, *job.standard);
        engine.SetHooks(std::move(hooks));
        QObject::connect(&engine, &core::ProcessEngine::RunProgress, [&bar, &shown](int percent) {
            // The run sets its progress back to 0 as it ends; the bar stays full.
            if (bar && percent > shown) {
                shown = percent;
                bar->Show(percent);
            }
        });
        QObject::connect(&engine, &core::ProcessEngine::FolderRunEnded,
            [&report](const core::FolderRunReport& ended) { report = ended; });

        engine.StartFolderRun(plan.rows, [shownFolder = plan.shownFolder] { return shownFolder; });
        engine.WaitForIdle();
    }
    // The state's share of the password goes, so the caller's wipe reaches its only
    // copy instead of a copy of its own.
    state.CurrentPassword.clear();
    if (report)
        return *report;
    core::FolderRunReport notRun;
    notRun.kind = job.kind;
    notRun.failed = notRun.total = int(plan.rows.size());
    notRun.failures << QStringLiteral("The folder run did not start.");
    return notRun;
}

} // namespace vantry::cli
