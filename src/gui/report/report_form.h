#pragma once

#include "core/engine/process_state.h"
#include "core/report/report_content.h"
#include "core/report/report_layout.h"

#include <QDialog>
#include <QPrinter>
#include <QTimer>

#include <cstdint>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace vantry::core {
class TVantryData;
}

namespace vantry::gui {

class ReportPreview;
class TLocalFile;

// "Print preview": the process history, or one mail message, as a printable report.
// The caller sets ReportKey (1 process report, 2 mail report, after
// SetMailMessage) and runs Execute. Print, export, refresh and the page label act
// on the report shown; loading and saving a report file are about the process
// records, so they bring the process report forward.
class TReportForm : public QDialog {
    Q_OBJECT
public:
    TReportForm(core::TVantryData& data, TLocalFile& fileManager, core::ProcessState& state,
        QWidget* parent = nullptr);
    ~TReportForm() override;

    std::uint16_t ReportKey = 1;
    double ZoomValue = 1.0;
    // The message the mail report prints.
    void SetMailMessage(const core::MailReportMessage& message) { mailMessage_ = message; }

    // Shows the window modally; true when it was closed with OK (Exit ...).
    bool Execute();
    // The Help menu carries the main window's help, update-check and about commands.
    void AddHelpActions(const QList<QAction*>& actions);
    // The printer the print and page settings commands work with.
    QPrinter& Printer() { return printer_; }

    // What opening the window does: zoom 100 % and the keyed report prepared.
    void ShowReport();
    // The layout of the report shown, and whether its pages are all known.
    const core::ReportLayout& ShownLayout() const;
    bool Prepared() const;

    // Commands.
    void LoadActionExecute();
    void SaveActionExecute();
    void ToPDFActionExecute();
    void ToHTMLActionExecute();
    void ToRTFActionExecute();
    void PrintActionExecute();
    void PrintSettingsActionExecute();
    void ExitActionExecute();
    void ZoomUpActionExecute();
    void ZoomDownActionExecute();
    void RefreshActionExecute();
    void FindActionExecute();
    void FindNextActionExecute();
    void ClearSearchActionExecute();

    QAction* LoadAction = nullptr;
    QAction* SaveAction = nullptr;
    QAction* ToPDFAction = nullptr;
    QAction* ToHTMLAction = nullptr;
    QAction* ToRTFAction = nullptr;
    QAction* PrintAction = nullptr;
    QAction* PrintSettingsAction = nullptr;
    QAction* ExitAction = nullptr;
    QAction* ZoomUpAction = nullptr;
    QAction* ZoomDownAction = nullptr;
    QAction* RefreshAction = nullptr;
    QAction* FindAction = nullptr;
    QAction* FindNextAction = nullptr;
    QAction* ClearSearchAction = nullptr;
    QAction* StatusPanelItem = nullptr;
    QAction* PreviewPropertiesItem = nullptr;
    QAction* ControlBarItem = nullptr;

    QMenuBar* MainMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QTabWidget* PreviewTabs = nullptr;
    ReportPreview* ProcessPreview = nullptr;
    ReportPreview* MailPreview = nullptr;
    QWidget* PropertiesPanel = nullptr;
    QCheckBox* ThumbnailVisible = nullptr;
    QToolButton* ZoomDownButton = nullptr;
    QLineEdit* ZoomPercent = nullptr;
    QToolButton* ZoomUpButton = nullptr;
    QWidget* ControlPanel = nullptr;
    QWidget* StatusPanel = nullptr;
    QLabel* PageNoLabel = nullptr;
    QLabel* ProcessedPages = nullptr;
    QWidget* FindPanel = nullptr;
    QPushButton* FindNextButton = nullptr;
    // The find dialog: the text to look for.
    QDialog* FindDialog = nullptr;
    QLineEdit* FindEdit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Shown { Process, Mail };
    struct Report {
        core::ReportLayout Layout;
        ReportPreview* Preview = nullptr;
        bool Ready = false;
    };

    void BuildActions();
    void BuildWindow();
    Shown ShownReport() const;
    Report& ReportOf(Shown which);
    // Lays the report out anew; the pages follow while the window goes on.
    void Prepare(Shown which);
    void LayoutStep();
    void ShowPageLabel();
    void ApplyZoom();
    void Export(std::uint16_t purpose, void (*write)(core::ReportLayout&, const QString&));
    std::optional<QString> ChooseReportFile(std::uint16_t purpose);

    core::TVantryData& data_;
    TLocalFile& fileManager_;
    core::ProcessState& state_;
    core::MailReportMessage mailMessage_;
    Report process_;
    Report mail_;
    QTimer layoutTimer_;
    std::optional<Shown> preparing_;
    std::optional<core::ReportLayout::Hit> hit_;
    QString findText_;
    QPrinter printer_ { QPrinter::HighResolution };
};

} // namespace vantry::gui
