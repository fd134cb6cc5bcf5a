/*
 * Runs the four-tab web project editor. It lays out each tab's code and archive paths under the
 * project folder, writes and reads the project file, saves and loads tab texts, and encrypts or
 * decrypts a tab by borrowing the main window's process engine. A cipher step saves the tab and
 * points the shared state at its files. It then arms step_ for the duration of the engine start,
 * waits for the engine, and restores the borrowed fields through BorrowedState. Any call that
 * reaches Pages() throws std::logic_error until editors are attached.
 */
#include "text_editor_functions.h"

#include "editor_templates.h"

#include "core/standard/standard_cipher_settings.h"
#include "core/util/file_utils.h"
#include "core/util/ini_file.h"

#include <QFileInfo>

#include <exception>
#include <stdexcept>

namespace vantry::core {

namespace {

// This prefix goes in front of every warning the cipher steps show, before the specific reason.
const QString kSystemError = QStringLiteral("A system error occurred.\n\r");

struct PageFolders {
    const char16_t* code;
    const char16_t* codeName;
    const char16_t* archive;
    const char16_t* archiveName;
};

// Indexed by page - 1, so the order must follow EditorPage: script, style sheet, page, text.
constexpr PageFolders kPageFolders[kEditorPageCount] = {
    { u"/code/js", u"script.js", u"/archive/js", u"js_code.etf" },
    { u"/code/css", u"style.css", u"/archive/css", u"css_code.etf" },
    { u"/code/html", u"index.html", u"/archive/html", u"html_code.etf" },
    { u"/code/text", u"text.txt", u"/archive/text", u"text_code.etf" },
};

QString Folder(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// The shared state the cipher step borrows: the editor's step must not leave the
// main window's armed kind, debug switch or password changed.
class BorrowedState {
public:
    // The three fields are copied on construction and written back by the destructor on every
    // exit, including early returns and exceptions. SourcePath and TargetPath are not restored.
    explicit BorrowedState(ProcessState& state)
        : state_(state)
        , kind_(state.ProcessKind)
        , debugInfoOn_(state.DebugInfoOn)
        , password_(state.CurrentPassword)
    {
    }
    ~BorrowedState()
    {
        state_.ProcessKind = kind_;
        state_.DebugInfoOn = debugInfoOn_;
        state_.CurrentPassword = password_;
    }
    BorrowedState(const BorrowedState&) = delete;
    BorrowedState& operator=(const BorrowedState&) = delete;

private:
    ProcessState& state_;
    std::uint16_t kind_;
    bool debugInfoOn_;
    QString password_;
};

} // namespace

// The step in hand: its direction, and the worker's result once it has ended.
struct TTextEditorFunctions::Step {
    // A step is shared through shared_ptr between the window thread and the job's lambda, so it
    // outlives the reset of step_ that follows the engine start.
    bool encrypt = true;
    bool ended = false;
    WorkerResult result;
};

// These keys name each tab's code file in the project file. Any other page number gives an empty
// key.
QString TTextEditorFunctions::ProjectKey(int page)
{
    switch (page) {
    case kJavaScriptPage:
        return QStringLiteral("JS File");
    case kCssPage:
        return QStringLiteral("CSS File");
    case kHtmlPage:
        return QStringLiteral("HTML File");
    case kPlainTextPage:
        return QStringLiteral("Text File");
    default:
        return {};
    }
}

TTextEditorFunctions::TTextEditorFunctions(
    ProcessState& state, ProcessEngine& engine, const StandardCipherSettings& standard, QString baseFolder)
    : state_(state)
    , engine_(engine)
    , standard_(standard)
    , baseFolder_(std::move(baseFolder))
{
    // Trailing slashes are chopped down to the last character, so "/data//" becomes "/data" while
    // a lone "/" stays.
    while (baseFolder_.size() > 1 && baseFolder_.endsWith(QLatin1Char('/')))
        baseFolder_.chop(1);
    paths_.ProjectFile = BaseProjectFile();
    paths_.ProjectFolder = baseFolder_ + QStringLiteral("/FSO");
    // The constructor only computes paths; no folder or file is created until one of the Create
    // methods runs.
    SetDefaultPaths();
}

TTextEditorFunctions::~TTextEditorFunctions() = default;

QString TTextEditorFunctions::BaseProjectFile() const
{
    return baseFolder_ + QStringLiteral("/FSO/WebProject.wpf");
}

void TTextEditorFunctions::SetArchivePassword(const QString& password)
{
    // An empty password falls back to the default archive password, so the cipher step always gets
    // one.
    archivePassword_ = password.isEmpty() ? DefaultArchivePassword() : password;
}

EditorPages& TTextEditorFunctions::Pages() const
{
    if (pages_ == nullptr)
        throw std::logic_error("The web project has no editors.");
    return *pages_;
}

void TTextEditorFunctions::CreateNewBaseProject()
{
    paths_.ProjectFile = BaseProjectFile();
    paths_.ProjectFolder = baseFolder_ + QStringLiteral("/FSO");
    PrepareProjectFiles();
}

void TTextEditorFunctions::SetDefaultPaths()
{
    // Every code and archive path is overwritten from ProjectFolder, which discards custom paths
    // loaded from a project file.
    for (int page = 1; page <= kEditorPageCount; ++page) {
        const PageFolders& folders = kPageFolders[page - 1];
        paths_.CodeFiles.at(page - 1)
            = paths_.ProjectFolder + Folder(folders.code) + QLatin1Char('/') + Folder(folders.codeName);
        paths_.ArchiveFiles.at(page - 1)
            = paths_.ProjectFolder + Folder(folders.archive) + QLatin1Char('/') + Folder(folders.archiveName);
    }
}

void TTextEditorFunctions::PrepareProjectFiles()
{
    for (const PageFolders& folders : kPageFolders) {
        for (const char16_t* sub : { folders.code, folders.archive }) {
            const QString folder = paths_.ProjectFolder + Folder(sub);
            // All eight folders are created before anything is written. A failure throws before
            // the project file is touched.
            if (!ForceFolders(folder))
                throw std::runtime_error(
                    QStringLiteral("%1: the folder cannot be created.").arg(folder).toStdString());
        }
    }
    SetDefaultPaths();
    WriteProjectFile();
}

void TTextEditorFunctions::CreateNewEmptyProject()
{
    // The project folder comes from whatever ProjectFile holds, so the project file's path decides
    // where the new project goes.
    paths_.ProjectFolder = QFileInfo(paths_.ProjectFile).absolutePath();
    PrepareProjectFiles();
    ClearAllEditors();
    SaveAllEditors();
}

void TTextEditorFunctions::CreateNewTemplateProject()
{
    paths_.ProjectFolder = QFileInfo(paths_.ProjectFile).absolutePath();
    PrepareProjectFiles();
    ClearAllEditors();
    // The templates are set into the tabs before saving, so they reach disk through the same
    // trimming write as any edit.
    for (int page = 1; page <= kEditorPageCount; ++page)
        Pages().SetText(page, EditorTemplate(page));
    SaveAllEditors();
}

void TTextEditorFunctions::ClearAllEditors()
{
    for (int page = 1; page <= kEditorPageCount; ++page)
        Pages().SetText(page, QString());
}

void TTextEditorFunctions::SaveEditor(int page) const
{
    WriteEditorFile(CodeFile(page), Pages().Text(page));
}

void TTextEditorFunctions::SaveAllEditors()
{
    // All four tabs are attempted even after a failure. The first std::runtime_error is rethrown
    // at the end, while any other exception type escapes at once.
    std::exception_ptr first;
    for (int page = 1; page <= kEditorPageCount; ++page) {
        try {
            SaveEditor(page);
        } catch (const std::runtime_error&) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

void TTextEditorFunctions::SaveAll()
{
    std::exception_ptr failure;
    try {
        SaveAllEditors();
    } catch (const std::runtime_error&) {
        failure = std::current_exception();
    }
    // The project file is written even when saving a tab failed; that failure is rethrown only
    // afterwards.
    WriteProjectFile();
    if (failure)
        std::rethrow_exception(failure);
}

void TTextEditorFunctions::WriteProjectFile() const
{
    IniFile ini(paths_.ProjectFile);
    const QString section = QString::fromUtf16(kProjectSection);
    for (int page = 1; page <= kEditorPageCount; ++page)
        ini.WriteString(section, ProjectKey(page), CodeFile(page));
    ini.Save();
}

void TTextEditorFunctions::LoadProject(const QString& path)
{
    paths_.ProjectFile = path;
    const IniFile ini(path);
    const QString section = QString::fromUtf16(kProjectSection);
    for (int page = 1; page <= kEditorPageCount; ++page)
        SetCodeFile(page, ini.ReadString(section, ProjectKey(page), CodeFile(page)));
    // Loading goes on after a failing tab, so the readable tabs still fill. The first error is
    // rethrown after all four have been tried.
    std::exception_ptr first;
    for (int page = 1; page <= kEditorPageCount; ++page) {
        try {
            LoadEditor(page, CodeFile(page));
        } catch (const std::runtime_error&) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

void TTextEditorFunctions::LoadEditor(int page, const QString& path)
{
    Pages().SetText(page, ReadEditorFile(path));
}

WorkerJob TTextEditorFunctions::CipherStepJob() const
{
    // A job exists only while RunCipherStep has step_ set, and only when the standard settings
    // supply one for the direction. Otherwise the result is empty.
    if (!step_)
        return {};
    WorkerJob job = step_->encrypt ? standard_.ProtectJob() : standard_.UnprotectJob();
    if (!job)
        return {};
    // The lambda holds its own pointer to the step, so the result it stores stays reachable from
    // RunCipherStep.
    return [job, step = step_](const WorkerInputs& inputs, const ProgressSink& progress) {
        // Read on the window thread only after the engine's end notification.
        step->result = job(inputs, progress);
        step->ended = true;
        return step->result;
    };
}

WorkerResult TTextEditorFunctions::RunCipherStep(bool encrypt)
{
    auto step = std::make_shared<Step>();
    step->encrypt = encrypt;
    step_ = step;
    state_.CurrentPassword = archivePassword_;
    const ProcessEngine::StartOutcome outcome = engine_.StartArmedKind();
    // step_ is cleared right after the start, so later calls to CipherStepJob yield no job. The
    // running job still owns the step.
    step_.reset();
    if (outcome != ProcessEngine::StartOutcome::Started)
        return WorkerResult::Failure(ProcessEngine::MessageFor(outcome, state_));
    engine_.WaitForIdle();
    // When ended is still false, the job never finished, so its default result is not reported as
    // success.
    if (!step->ended)
        return WorkerResult::Failure(QStringLiteral("The process was stopped before it ended."));
    return step->result;
}

void TTextEditorFunctions::EncryptTab(int page, Prompter& prompter)
{
    EditorPages& pages = Pages();
    if (pages.IsEncrypted(page))
        return;
    const BorrowedState borrowed(state_);
    state_.ProcessKind = kEditorCipherStep;
    state_.DebugInfoOn = false;
    const QString code = CodeFile(page);
    const QString archive = ArchiveFile(page);
    state_.SourcePath = code;
    state_.TargetPath = archive;
    try {
        SaveEditor(page);
    } catch (const std::runtime_error& error) {
        prompter.Tell(PromptKind::Warning, kSystemError + QString::fromStdString(error.what()));
        return;
    }
    // The tab is marked encrypted before the step runs. Every failure path below depends on
    // undoing that mark.
    pages.SetEncrypted(page, true);

    const WorkerResult result = RunCipherStep(true);
    if (!result.ok) {
        // The code file and the editor's text are the only copy: both stay, and
        // so does the tab's plain state.
        pages.SetEncrypted(page, false);
        prompter.Tell(PromptKind::Warning, kSystemError + result.error);
        return;
    }
    try {
        pages.SetText(page, ReadArchiveForDisplay(archive));
    } catch (const std::runtime_error& error) {
        prompter.Tell(PromptKind::Warning, kSystemError + QString::fromStdString(error.what()));
    }
    // Automatic deletion may have wiped it already. Only a complete archive lets
    // the text go.
    if (QFileInfo::exists(code) && FileSize64(archive) == result.bytesWritten) {
        try {
            WipeFile(code);
        } catch (const std::runtime_error& error) {
            prompter.Tell(PromptKind::Warning, kSystemError + QString::fromStdString(error.what()));
        }
    }
}

void TTextEditorFunctions::DecryptTab(int page, Prompter& prompter)
{
    EditorPages& pages = Pages();
    if (!pages.IsEncrypted(page))
        return;
    const BorrowedState borrowed(state_);
    state_.ProcessKind = kEditorCipherStep;
    state_.DebugInfoOn = false;
    const QString code = CodeFile(page);
    const QString archive = ArchiveFile(page);
    state_.SourcePath = archive;
    state_.TargetPath = code;
    // Without an archive the step returns silently, and the tab stays marked encrypted.
    if (!QFileInfo::exists(archive))
        return;

    const WorkerResult result = RunCipherStep(false);
    if (!result.ok) {
        prompter.Tell(PromptKind::Warning, kSystemError + result.error);
        return;
    }
    try {
        LoadEditor(page, code);
    } catch (const std::runtime_error& error) {
        prompter.Tell(PromptKind::Warning, kSystemError + QString::fromStdString(error.what()));
    }
    // The tab is marked plain even when loading the decrypted file failed; that failure has
    // already been reported.
    pages.SetEncrypted(page, false);
}

void TTextEditorFunctions::EncryptProject(Prompter& prompter)
{
    EditorPages& pages = Pages();
    for (int page = 1; page <= kEditorPageCount; ++page) {
        // Each tab is brought to the front before its step, and the first tab is selected again at
        // the end.
        pages.SelectPage(page);
        EncryptTab(page, prompter);
    }
    pages.SelectPage(kJavaScriptPage);
    // The closing message is shown even if some tabs failed, because each failure was already
    // reported by EncryptTab.
    prompter.Tell(PromptKind::Information, QStringLiteral("The project is encrypted."));
}

void TTextEditorFunctions::DecryptProject(Prompter& prompter)
{
    EditorPages& pages = Pages();
    for (int page = 1; page <= kEditorPageCount; ++page) {
        pages.SelectPage(page);
        DecryptTab(page, prompter);
    }
    pages.SelectPage(kJavaScriptPage);
    prompter.Tell(PromptKind::Information, QStringLiteral("The project is decrypted."));
}

} // namespace vantry::core
