#pragma once

#include "core/common/prompter.h"
#include "core/editors/editor_text.h"
#include "core/engine/process_engine.h"
#include "core/engine/process_state.h"

#include <QString>

#include <array>
#include <memory>

namespace vantry::core {

class StandardCipherSettings;

// The four editors of the web project window as the project operations see them.
class EditorPages {
public:
    virtual ~EditorPages() = default;
    virtual QString Text(int page) const = 0;
    // Replaces the whole text, as loading a file does.
    virtual void SetText(int page, const QString& text) = 0;
    // A tab counts as encrypted while its editor has no highlighter.
    virtual bool IsEncrypted(int page) const = 0;
    virtual void SetEncrypted(int page, bool encrypted) = 0;
    // Makes the tab the current one.
    virtual void SelectPage(int page) = 0;
};

// Four editors held as plain texts, for a project handled without a window.
class PlainEditorPages final : public EditorPages {
public:
    QString Text(int page) const override { return texts_.at(page - 1); }
    void SetText(int page, const QString& text) override { texts_.at(page - 1) = text; }
    bool IsEncrypted(int page) const override { return encrypted_.at(page - 1); }
    void SetEncrypted(int page, bool encrypted) override { encrypted_.at(page - 1) = encrypted; }
    void SelectPage(int page) override { current_ = page; }
    int CurrentPage() const { return current_; }

private:
    std::array<QString, kEditorPageCount> texts_;
    std::array<bool, kEditorPageCount> encrypted_ {};
    int current_ = kJavaScriptPage;
};

// Where the web project lies. Folder texts have no trailing separator.
struct WebProjectPaths {
    QString ProjectFile;
    QString ProjectFolder;
    std::array<QString, kEditorPageCount> CodeFiles; // by page - 1
    std::array<QString, kEditorPageCount> ArchiveFiles; // by page - 1
};

// The web project: its paths and project file, the four templates, writing and
// loading the editors, and the cipher step that encrypts a tab into its archive
// and back through the process engine (kind 10).
class TTextEditorFunctions {
public:
    static constexpr char16_t kProjectSection[] = u"PROJECT FILES";
    static QString ProjectKey(int page);
    static QString DefaultArchivePassword() { return QStringLiteral("m7pk2vzd9tax"); }

    // The engine's kind-10 hook must give CipherStepJob(). baseFolder: where "FSO"
    // lies.
    TTextEditorFunctions(ProcessState& state, ProcessEngine& engine, const StandardCipherSettings& standard,
        QString baseFolder);
    ~TTextEditorFunctions();
    TTextEditorFunctions(const TTextEditorFunctions&) = delete;
    TTextEditorFunctions& operator=(const TTextEditorFunctions&) = delete;

    // The editors worked on; not owned.
    void SetPages(EditorPages* pages) { pages_ = pages; }

    const WebProjectPaths& Paths() const { return paths_; }
    const QString& CodeFile(int page) const { return paths_.CodeFiles.at(page - 1); }
    const QString& ArchiveFile(int page) const { return paths_.ArchiveFiles.at(page - 1); }
    void SetCodeFile(int page, const QString& path) { paths_.CodeFiles.at(page - 1) = path; }
    void SetProjectFile(const QString& path) { paths_.ProjectFile = path; }
    QString BaseProjectFile() const;

    // The password archives are made with; an empty text gives back the default.
    const QString& ArchivePassword() const { return archivePassword_; }
    void SetArchivePassword(const QString& password);

    // Project file := base folder + "/FSO/WebProject.wpf", project folder beside
    // it; then PrepareProjectFiles.
    void CreateNewBaseProject();
    // Creates the code and archive folders, sets the eight paths to their places
    // under the project folder and writes the project file.
    void PrepareProjectFiles();
    // A project in the folder of the project file with four empty files.
    void CreateNewEmptyProject();
    // The same with the four templates as the files' texts.
    void CreateNewTemplateProject();
    void ClearAllEditors();
    // Writes each editor to its code file; every file is tried, the first failure
    // is thrown afterwards.
    void SaveAllEditors();
    // SaveAllEditors, then the project file, which is written even when a code
    // file failed; that failure is thrown afterwards.
    void SaveAll();
    // Writes the four code file paths into the project file.
    void WriteProjectFile() const;
    // Project file := path; reads its keys (a missing key keeps the current path)
    // and loads every editor from its code file.
    void LoadProject(const QString& path);

    void LoadEditor(int page, const QString& path);
    void SaveEditor(int page) const;

    // The cipher step of one tab. Encrypting needs a plain tab, decrypting an
    // encrypted one; otherwise nothing happens. The code file is wiped only behind
    // a complete archive. Failures are told through the prompter.
    void EncryptTab(int page, Prompter& prompter);
    void DecryptTab(int page, Prompter& prompter);
    // Every tab in order, then tab 1 again; the closing message is shown always.
    void EncryptProject(Prompter& prompter);
    void DecryptProject(Prompter& prompter);

    // The job of kind 10 for the step in hand; empty outside a step or without a
    // cipher and hash selected.
    WorkerJob CipherStepJob() const;

private:
    struct Step;
    // The code and archive paths at their places under the project folder.
    void SetDefaultPaths();
    // Runs one kind-10 process over SourcePath and TargetPath; the worker's result,
    // or a failure when it could not start.
    WorkerResult RunCipherStep(bool encrypt);
    EditorPages& Pages() const;

    ProcessState& state_;
    ProcessEngine& engine_;
    const StandardCipherSettings& standard_;
    QString baseFolder_;
    EditorPages* pages_ = nullptr;
    WebProjectPaths paths_;
    QString archivePassword_ = DefaultArchivePassword();
    std::shared_ptr<Step> step_;
};

} // namespace vantry::core
