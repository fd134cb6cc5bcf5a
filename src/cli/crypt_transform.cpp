/*
 * Carries out the encrypt and decrypt commands. RunTransform fills a TransformJob from the
 * options, checks the source and the key file, and turns a folder source into source and target
 * pairs through PlanFolderRun. Refusal then refuses the whole command before any password is read;
 * only after that does TakePassword ask for the secret. A folder then goes through RunFolderPlan
 * and ReportFolderRun, while a single file goes through TransformOneFile, and the job's password
 * is overwritten with zero characters before the status is returned.
 */
#include "crypt_transform.h"

#include "cipher_choice.h"
#include "crypt_tool.h"
#include "folder_plan.h"
#include "folder_run.h"
#include "password_reader.h"
#include "progress_bar.h"
#include "run_summary.h"
#include "tool_output.h"
#include "transform_job.h"

#include "core/engine/process_start_checks.h"

#include <QFileInfo>

#include <memory>
#include <unistd.h>

namespace vantry::cli {

namespace {

// Files from this size on get a progress bar on a terminal.
constexpr qint64 kProgressFromBytes = 64LL << 20;

// One file's input and output path; in a folder run, target is the plan's target at the same row
// index as source.
struct SourceAndTarget {
    QString source;
    QString target;
};

// The method's enum value goes to the core as a number; only the Encrypt command takes the
// encrypting kind, and any other command takes the decrypting one.
std::uint16_t KindOf(const CryptOptions& options)
{
    const auto method = static_cast<std::uint16_t>(options.method);
    return options.command == CryptCommand::Encrypt ? core::EncryptingKindOf(method)
                                                    : core::DecryptingKindOf(method);
}

// Wording for a path that is not a regular file: "not a file" when something such as a folder is
// there, the system's missing-file wording otherwise.
QString WhyNotAFile(const QString& path)
{
    return QFileInfo::exists(path) ? QStringLiteral("not a file")
                                   : QStringLiteral("No such file or directory");
}

// The window's refusals that need no password, made before it is asked so nobody
// types it for nothing; then an existing result unless --force. The password is
// checked once it is known: a stand-in keeps the core's checks to the paths.
QString Refusal(const TransformJob& job, const QList<SourceAndTarget>& files, bool force)
{
    const QString passwordStandIn = QStringLiteral("checked later");
    QString existing;
    int existingCount = 0;
    // Each pair goes through the core's start check. The first pair that would not start ends the
    // loop, and its message is returned, so later pairs are never looked at.
    for (const SourceAndTarget& file : files) {
        const auto outcome
            = core::CheckStart(job.kind, file.source, file.target, job.keyFile, passwordStandIn);
        if (outcome != core::ProcessEngine::StartOutcome::Started) {
            core::ProcessState facts;
            facts.SourcePath = file.source;
            facts.KeyFilePath = job.keyFile;
            return core::ProcessEngine::MessageFor(outcome, facts);
        }
        // The post-increment counts every existing target but keeps only the first for the
        // message: with three existing results, existing is the first one, existingCount ends at
        // 3, and the refusal gets "; 3 results exist in all". With --force nothing is counted.
        if (!force && QFileInfo::exists(file.target) && existingCount++ == 0)
            existing = file.target;
    }
    if (existingCount == 0)
        return {};
    QString refusal
        = QStringLiteral("Cannot write \"%1\": the file exists (--force replaces it)").arg(existing);
    if (existingCount > 1)
        refusal += QStringLiteral("; %1 results exist in all").arg(existingCount);
    return refusal;
}

// Sources are tried in order: the password file, then standard input, then the terminal, which
// asks twice only for the Encrypt command.
std::optional<QString> ReadPassword(const CryptOptions& options, QString& error)
{
    if (!options.passwordFile.isEmpty())
        return PasswordFromFile(options.passwordFile, error);
    if (options.passwordFromStdin)
        return PasswordFromStdin(error);
    return PasswordFromTerminal(options.command == CryptCommand::Encrypt, error);
}

// Asks for the password of the standard and password methods; false after saying
// why none can be used.
bool TakePassword(const CryptOptions& options, TransformJob& job)
{
    // The key-file method needs no password, so nothing is read and job.password stays empty.
    if (options.method == CryptMethod::KeyFile)
        return true;
    QString error;
    std::optional<QString> password = ReadPassword(options, error);
    if (!password) {
        Complain(error);
        return false;
    }
    job.password = std::move(*password);
    // An empty password passes only for the standard method and only with allowEmptyPassword; the
    // password method always refuses it.
    if (!job.password.isEmpty())
        return true;
    if (options.method == CryptMethod::Password) {
        // The password transform has nothing to combine the file with.
        Complain(core::ProcessEngine::MessageFor(core::ProcessEngine::StartOutcome::EmptyPassword, {}));
        return false;
    }
    if (!options.allowEmptyPassword) {
        Complain(QStringLiteral("The password is empty (--allow-empty-password accepts that)"));
        return false;
    }
    return true;
}

// A bar appears only when the job is not quiet, standard error is a terminal and the source is at
// least 64 << 20 = 67108864 bytes.
int TransformOneFile(const TransformJob& job, const QString& source, const QString& target)
{
    std::unique_ptr<ProgressBar> bar;
    if (!job.quiet && ::isatty(STDERR_FILENO) && QFileInfo(source).size() >= kProgressFromBytes)
        bar = std::make_unique<ProgressBar>(
            job.Encrypts() ? QStringLiteral("Encrypting") : QStringLiteral("Decrypting"));
    // The sink captures bar by reference and ignores a null bar, so the transform can report
    // progress whether or not a bar was made.
    const core::ProgressSink progress = [&bar](int percent) {
        if (bar)
            bar->Show(percent);
    };
    const core::WorkerResult result = TransformFile(job, source, target, progress);
    // Destroying the bar first ends its line (it writes a newline once drawn), so an error message
    // starts on a fresh line.
    bar.reset();
    if (!result.ok) {
        Complain(result.error);
        return kExitFailure;
    }
    return kExitSuccess;
}

} // namespace

int RunTransform(const CryptOptions& options)
{
    TransformJob job;
    job.kind = KindOf(options);
    job.keyFile = options.keyFile;
    job.quiet = options.quiet;
    // settings owns the chosen pair while job.standard only points into it, so it must live until
    // the transform or folder run below ends.
    std::unique_ptr<core::StandardCipherSettings> settings;
    if (options.method == CryptMethod::Standard) {
        settings = SavedSettings();
        int status = kExitSuccess;
        // status starts as success and is returned as ChoosePair leaves it when the pair cannot be
        // chosen.
        if (!ChoosePair(*settings, options, status))
            return status;
        job.standard = settings.get();
    }
    // Both paths are indexed without a size check, so the parsed options must hold at least two.
    const QString& source = options.paths[0];
    const QString& target = options.paths[1];

    const QFileInfo sourceInfo(source);
    // Anything that is neither a file nor a folder, such as a missing path, is refused before any
    // work.
    if (!sourceInfo.isFile() && !sourceInfo.isDir()) {
        Complain(QStringLiteral("Cannot open \"%1\": %2").arg(source, WhyNotAFile(source)));
        return kExitFailure;
    }
    if (options.method == CryptMethod::KeyFile && !QFileInfo(job.keyFile).isFile()) {
        Complain(
            QStringLiteral("Cannot open the key file \"%1\": %2").arg(job.keyFile, WhyNotAFile(job.keyFile)));
        return kExitFailure;
    }
    std::optional<FolderPlan> plan;
    QList<SourceAndTarget> files;
    if (sourceInfo.isDir()) {
        // A target that exists must be a folder; a missing one passes here.
        if (QFileInfo::exists(target) && !QFileInfo(target).isDir()) {
            Complain(QStringLiteral("Cannot write into \"%1\": not a folder").arg(target));
            return kExitFailure;
        }
        plan = PlanFolderRun(source, target);
        // rows and targets are parallel lists, so index i pairs each walked file with its result
        // path.
        for (qsizetype i = 0; i < plan->rows.size(); ++i)
            files.append({ plan->rows[i].fileName, plan->targets[i] });
    } else {
        files.append({ source, target });
    }
    if (const QString refusal = Refusal(job, files, options.force); !refusal.isEmpty()) {
        Complain(refusal);
        return kExitFailure;
    }
    // A folder with no file to process succeeds without asking for a password; the note is skipped
    // when quiet.
    if (plan && plan->rows.isEmpty()) {
        if (!options.quiet)
            Complain(
                QStringLiteral("\"%1\" holds no file to process (empty files are left out)").arg(source));
        return kExitSuccess;
    }

    if (!TakePassword(options, job))
        return kExitFailure;
    // A folder run's status comes from its report (success, failure or partial); a single file
    // gives only success or failure.
    const int status = plan ? ReportFolderRun(RunFolderPlan(job, *plan), options.quiet)
                            : TransformOneFile(job, source, target);
    job.password.fill(QChar(0));
    return status;
}

} // namespace vantry::cli
