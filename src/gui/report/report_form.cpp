/*
 * Runs a print-preview dialog for two reports, the process report and the mail report, each with
 * its own layout and its own preview tab. Opening the window or refreshing calls Prepare, which
 * starts a layout; a zero-interval timer then extends it by a batch of blocks on each event-loop
 * turn through LayoutStep, so pages appear while the window stays responsive. The preparing_ field
 * names the one report being laid out, since both share that timer. Print, export, find and the
 * page label act on the report in the current tab, and print and export finish its layout first if
 * it is still running. Loading and saving go through the shared file manager and the records
 * object, then bring the process report forward.
 */
#include "report_form.h"

#include "core/records/vantry_data.h"
#include "core/report/report_exports.h"
#include "core/report/report_paths.h"
#include "gui/common/prompts.h"
#include "gui/packages/file_manager_form.h"
#include "report_preview.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDebug>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

#include <cmath>

namespace vantry::gui {

namespace {

// Blocks laid out between two turns of the event loop: a few milliseconds' work.
constexpr int kBlocksPerStep = 150;

// Builds one command for the window. Adding it to the owner widget, not just to a menu, keeps its
// shortcut working while the menu bar or a panel is hidden. The window context lets the shortcut
// fire from any child of the dialog.
QAction* MakeAction(
    QWidget* owner, const char* name, const QString& text, const QString& hint, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, owner);
    action->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        action->setToolTip(hint);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    owner->addAction(action);
    return action;
}

// Restores the cursor however the busy work ends.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // Copying is deleted so that each busy cursor pushed is popped exactly once.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

TReportForm::TReportForm(
    core::TVantryData& data, TLocalFile& fileManager, core::ProcessState& state, QWidget* parent)
    : QDialog(parent)
    , data_(data)
    , fileManager_(fileManager)
    , state_(state)
{
    setObjectName(QStringLiteral("ReportForm"));
    setWindowTitle(QStringLiteral("Print preview"));
    resize(1100, 820);
    // A zero interval makes the timer fire whenever the event loop has drained its pending events.
    // Each firing is one LayoutStep, which keeps input and painting going between batches.
    layoutTimer_.setInterval(0);
    connect(&layoutTimer_, &QTimer::timeout, this, &TReportForm::LayoutStep);
    // The actions must exist before BuildWindow, which puts them into menus and wires buttons to
    // them.
    BuildActions();
    BuildWindow();
}

TReportForm::~TReportForm() = default;

void TReportForm::BuildActions()
{
    LoadAction = MakeAction(this, "LoadAction", QStringLiteral("Load report ..."),
        QStringLiteral("Load report ..."), QKeySequence(QStringLiteral("Ctrl+L")));
    SaveAction = MakeAction(this, "SaveAction", QStringLiteral("Save report ..."),
        QStringLiteral("Save report ..."), QKeySequence(QStringLiteral("Ctrl+S")));
    ToPDFAction = MakeAction(this, "ToPDFAction", QStringLiteral("Export to PDF ..."),
        QStringLiteral("Export to PDF ..."), QKeySequence(QStringLiteral("Alt+P")));
    ToHTMLAction = MakeAction(this, "ToHTMLAction", QStringLiteral("Export to HTML ..."),
        QStringLiteral("Export to HTML ..."), QKeySequence(QStringLiteral("Alt+H")));
    ToRTFAction = MakeAction(this, "ToRTFAction", QStringLiteral("Export to RTF ..."),
        QStringLiteral("Export to RTF ..."), QKeySequence(QStringLiteral("Alt+R")));
    PrintAction = MakeAction(this, "PrintAction", QStringLiteral("Print ..."),
        QStringLiteral("Print report ..."), QKeySequence(QStringLiteral("Ctrl+P")));
    PrintSettingsAction = MakeAction(this, "PrintSettingsAction", QStringLiteral("Page settings ..."),
        QStringLiteral("Print settings ... "), QKeySequence(QStringLiteral("Ctrl+Alt+P")));
    ExitAction = MakeAction(
        this, "ExitAction", QStringLiteral("Exit ..."), QString(), QKeySequence(QStringLiteral("Ctrl+X")));
    ZoomUpAction = MakeAction(this, "ZoomUpAction", QStringLiteral("Zoom up ..."), QString(),
        QKeySequence(QStringLiteral("Alt+Up")));
    ZoomDownAction = MakeAction(this, "ZoomDownAction", QStringLiteral("Zoom down ..."), QString(),
        QKeySequence(QStringLiteral("Alt+Down")));
    RefreshAction = MakeAction(
        this, "RefreshAction", QStringLiteral("Refresh ..."), QString(), QKeySequence(QStringLiteral("F5")));
    FindAction = MakeAction(this, "FindAction", QStringLiteral("Find ..."),
        QStringLiteral("Find sting in report ..."), QKeySequence(QStringLiteral("Ctrl+F")));
    FindNextAction = MakeAction(this, "FindNextAction", QStringLiteral("Find next ..."), QString(),
        QKeySequence(QStringLiteral("Ctrl+Right")));
    ClearSearchAction = MakeAction(this, "ClearSearchAction", QStringLiteral("Find text clear ..."),
        QString(), QKeySequence(QStringLiteral("Alt+Del")));
    StatusPanelItem = MakeAction(this, "StatusPanelItem", QStringLiteral("Status panel"), QString(), {});
    PreviewPropertiesItem
        = MakeAction(this, "PreviewPropertiesItem", QStringLiteral("Preview properties"), QString(), {});
    ControlBarItem = MakeAction(this, "ControlBarItem", QStringLiteral("Control bar"), QString(), {});
    // These three start checked because the panels they toggle start visible. Their toggled
    // signals are wired to the panels only in BuildWindow, so this initial check does not reach
    // the panels.
    for (QAction* toggle : { StatusPanelItem, PreviewPropertiesItem, ControlBarItem }) {
        toggle->setCheckable(true);
        toggle->setChecked(true);
    }

    connect(LoadAction, &QAction::triggered, this, &TReportForm::LoadActionExecute);
    connect(SaveAction, &QAction::triggered, this, &TReportForm::SaveActionExecute);
    connect(ToPDFAction, &QAction::triggered, this, &TReportForm::ToPDFActionExecute);
    connect(ToHTMLAction, &QAction::triggered, this, &TReportForm::ToHTMLActionExecute);
    connect(ToRTFAction, &QAction::triggered, this, &TReportForm::ToRTFActionExecute);
    connect(PrintAction, &QAction::triggered, this, &TReportForm::PrintActionExecute);
    connect(PrintSettingsAction, &QAction::triggered, this, &TReportForm::PrintSettingsActionExecute);
    connect(ExitAction, &QAction::triggered, this, &TReportForm::ExitActionExecute);
    connect(ZoomUpAction, &QAction::triggered, this, &TReportForm::ZoomUpActionExecute);
    connect(ZoomDownAction, &QAction::triggered, this, &TReportForm::ZoomDownActionExecute);
    connect(RefreshAction, &QAction::triggered, this, &TReportForm::RefreshActionExecute);
    connect(FindAction, &QAction::triggered, this, &TReportForm::FindActionExecute);
    connect(FindNextAction, &QAction::triggered, this, &TReportForm::FindNextActionExecute);
    connect(ClearSearchAction, &QAction::triggered, this, &TReportForm::ClearSearchActionExecute);
}

void TReportForm::BuildWindow()
{
    MainMenu = new QMenuBar(this);
    QMenu* file = MainMenu->addMenu(QStringLiteral("File"));
    file->addActions({ LoadAction, SaveAction });
    file->addSeparator();
    file->addActions({ ToPDFAction, ToHTMLAction, ToRTFAction });
    file->addSeparator();
    file->addActions({ PrintAction, PrintSettingsAction });
    file->addSeparator();
    file->addAction(ExitAction);
    QMenu* view = MainMenu->addMenu(QStringLiteral("View"));
    view->addActions({ ZoomUpAction, ZoomDownAction, RefreshAction });
    view->addSeparator();
    view->addActions({ StatusPanelItem, PreviewPropertiesItem, ControlBarItem });
    QMenu* search = MainMenu->addMenu(QStringLiteral("Search"));
    search->addActions({ FindAction, FindNextAction, ClearSearchAction });

    // The control panel: one button per command.
    ControlPanel = new QWidget(this);
    ControlPanel->setObjectName(QStringLiteral("ControlPanel"));
    auto* controls = new QHBoxLayout(ControlPanel);
    controls->setContentsMargins(4, 2, 4, 2);
    // Each button triggers its action rather than calling a slot, so a button click, a menu item
    // and a shortcut all run the same code.
    auto button = [this, controls](QAction* action, const QString& text) {
        auto* b = new QToolButton(ControlPanel);
        b->setText(text);
        b->setToolTip(action->toolTip());
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(b, &QToolButton::clicked, action, &QAction::trigger);
        controls->addWidget(b);
        return b;
    };
    button(ToPDFAction, QStringLiteral("PDF"))->setObjectName(QStringLiteral("PDFButton"));
    button(PrintAction, QStringLiteral("Print"))->setObjectName(QStringLiteral("PrintButton"));
    button(ToHTMLAction, QStringLiteral("HTML"))->setObjectName(QStringLiteral("HTMLButton"));
    button(ToRTFAction, QStringLiteral("RTF"))->setObjectName(QStringLiteral("RTFButton"));
    button(LoadAction, QStringLiteral("Load"))->setObjectName(QStringLiteral("LoadButton"));
    button(SaveAction, QStringLiteral("Save"))->setObjectName(QStringLiteral("SaveButton"));
    button(FindAction, QStringLiteral("Find"))->setObjectName(QStringLiteral("FindButton"));
    controls->addStretch();

    // The properties panel: thumbnails and zoom.
    PropertiesPanel = new QWidget(this);
    PropertiesPanel->setObjectName(QStringLiteral("PropertiesPanel"));
    auto* properties = new QHBoxLayout(PropertiesPanel);
    properties->setContentsMargins(4, 2, 4, 2);
    ThumbnailVisible = new QCheckBox(QStringLiteral("Thumbnail visible"), PropertiesPanel);
    ThumbnailVisible->setChecked(true);
    properties->addWidget(ThumbnailVisible);
    properties->addSpacing(16);
    properties->addWidget(new QLabel(QStringLiteral("Zoom [%]"), PropertiesPanel));
    ZoomDownButton = new QToolButton(PropertiesPanel);
    ZoomDownButton->setArrowType(Qt::DownArrow);
    ZoomPercent = new QLineEdit(QStringLiteral("100"), PropertiesPanel);
    ZoomPercent->setObjectName(QStringLiteral("ZoomPercent"));
    ZoomPercent->setReadOnly(true);
    ZoomPercent->setAlignment(Qt::AlignRight);
    ZoomPercent->setFixedWidth(48);
    ZoomUpButton = new QToolButton(PropertiesPanel);
    ZoomUpButton->setArrowType(Qt::UpArrow);
    properties->addWidget(ZoomDownButton);
    properties->addWidget(ZoomPercent);
    properties->addWidget(ZoomUpButton);
    properties->addStretch();
    // The zoom arrows go through the zoom actions, so the menu, Alt+Up/Alt+Down and the arrows
    // share one clamp.
    connect(ZoomDownButton, &QToolButton::clicked, ZoomDownAction, &QAction::trigger);
    connect(ZoomUpButton, &QToolButton::clicked, ZoomUpAction, &QAction::trigger);

    // Each report in its own tab; the mail report's tab shows once it has been asked for.
    PreviewTabs = new QTabWidget(this);
    PreviewTabs->setObjectName(QStringLiteral("PreviewTabs"));
    ProcessPreview = new ReportPreview(PreviewTabs);
    MailPreview = new ReportPreview(PreviewTabs);
    PreviewTabs->addTab(ProcessPreview, QStringLiteral("Process report"));
    PreviewTabs->addTab(MailPreview, QStringLiteral("Mail report"));
    // Tab index 1 is the mail report. It stays hidden until ShowReport is run with ReportKey 2,
    // and after that it stays visible.
    PreviewTabs->setTabVisible(1, false);
    process_.Preview = ProcessPreview;
    mail_.Preview = MailPreview;
    // The previews hold pointers to the layouts inside process_ and mail_. Those members live as
    // long as the form, so the pointers stay valid.
    ProcessPreview->SetLayout(&process_.Layout);
    MailPreview->SetLayout(&mail_.Layout);
    connect(ThumbnailVisible, &QCheckBox::toggled, this, [this](bool visible) {
        ProcessPreview->SetThumbnailsVisible(visible);
        MailPreview->SetThumbnailsVisible(visible);
    });
    for (ReportPreview* preview : { ProcessPreview, MailPreview })
        connect(preview->Pages, &ReportPageView::CurrentPageChanged, this, [this] { ShowPageLabel(); });
    // On a tab switch the old hit belongs to the other layout, so it is dropped. The label is
    // cleared and refilled only if the newly shown layout has finished.
    connect(PreviewTabs, &QTabWidget::currentChanged, this, [this] {
        hit_.reset();
        PageNoLabel->setText(QString());
        ShowPageLabel();
    });

    FindPanel = new QWidget(this);
    FindPanel->setObjectName(QStringLiteral("FindPanel"));
    auto* find = new QHBoxLayout(FindPanel);
    find->setContentsMargins(4, 2, 4, 2);
    find->addWidget(new QLabel(QStringLiteral("Find next"), FindPanel));
    FindNextButton = new QPushButton(QStringLiteral("Find next"), FindPanel);
    find->addWidget(FindNextButton);
    find->addStretch();
    // The find panel stays hidden until a search finds something.
    FindPanel->hide();
    connect(FindNextButton, &QPushButton::clicked, FindNextAction, &QAction::trigger);

    StatusPanel = new QWidget(this);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    auto* status = new QHBoxLayout(StatusPanel);
    status->setContentsMargins(6, 2, 6, 2);
    PageNoLabel = new QLabel(StatusPanel);
    PageNoLabel->setObjectName(QStringLiteral("PageNoLabel"));
    PageNoLabel->setMinimumWidth(160);
    ProcessedPages = new QLabel(QStringLiteral("0"), StatusPanel);
    ProcessedPages->setObjectName(QStringLiteral("ProcessedPages"));
    status->addWidget(PageNoLabel);
    status->addSpacing(24);
    status->addWidget(new QLabel(QStringLiteral("Processed pages:"), StatusPanel));
    status->addWidget(ProcessedPages);
    status->addStretch();

    connect(StatusPanelItem, &QAction::toggled, StatusPanel, &QWidget::setVisible);
    connect(PreviewPropertiesItem, &QAction::toggled, PropertiesPanel, &QWidget::setVisible);
    connect(ControlBarItem, &QAction::toggled, ControlPanel, &QWidget::setVisible);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // As the layout's menu bar, the menu sits above every panel. Giving the tabs a stretch of 1
    // lets them take all the extra height.
    layout->setMenuBar(MainMenu);
    layout->addWidget(ControlPanel);
    layout->addWidget(PropertiesPanel);
    layout->addWidget(PreviewTabs, 1);
    layout->addWidget(FindPanel);
    layout->addWidget(StatusPanel);

    // A child dialog that is reused for every search, so the edit keeps its widget state between
    // runs.
    FindDialog = new QDialog(this);
    FindDialog->setObjectName(QStringLiteral("FindDialog"));
    FindDialog->setWindowTitle(QStringLiteral("Find text"));
    auto* findLayout = new QVBoxLayout(FindDialog);
    findLayout->addWidget(new QLabel(QStringLiteral("Text to find:"), FindDialog));
    FindEdit = new QLineEdit(FindDialog);
    findLayout->addWidget(FindEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, FindDialog);
    findLayout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, FindDialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, FindDialog, &QDialog::reject);
}

void TReportForm::AddHelpActions(const QList<QAction*>& actions)
{
    // The Help menu is made on first use, so it comes after File, View and Search. Later calls add
    // to the same menu.
    if (HelpMenu == nullptr)
        HelpMenu = MainMenu->addMenu(QStringLiteral("Help"));
    HelpMenu->addActions(actions);
}

bool TReportForm::Execute()
{
    // Pops the top override cursor from the application's cursor stack, so the modal window does
    // not open under a busy cursor pushed before this call.
    QApplication::restoreOverrideCursor();
    return exec() == QDialog::Accepted;
}

void TReportForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Only a show the program asks for, such as exec, lays the report out again.
    if (!event->spontaneous())
        ShowReport();
}

TReportForm::Shown TReportForm::ShownReport() const
{
    // Only index 1 means the mail report. Any other index, including -1 for no tab, counts as the
    // process report.
    return PreviewTabs->currentIndex() == 1 ? Shown::Mail : Shown::Process;
}

TReportForm::Report& TReportForm::ReportOf(Shown which)
{
    return which == Shown::Mail ? mail_ : process_;
}

const core::ReportLayout& TReportForm::ShownLayout() const
{
    return ShownReport() == Shown::Mail ? mail_.Layout : process_.Layout;
}

bool TReportForm::Prepared() const
{
    // True once every page of the shown report is known. During a layout that is still running,
    // this is false.
    return ShownLayout().Finished();
}

void TReportForm::ShowReport()
{
    // Resetting the zoom here means each opening starts at 100 %.
    ZoomValue = 1.0;
    ApplyZoom();
    // Only key 2 selects the mail report. Every other value, including 0, prepares the process
    // report.
    if (ReportKey == 2) {
        PreviewTabs->setTabVisible(1, true);
        PreviewTabs->setCurrentIndex(1);
        Prepare(Shown::Mail);
    } else {
        PreviewTabs->setCurrentIndex(0);
        Prepare(Shown::Process);
    }
}

void TReportForm::Prepare(Shown which)
{
    Report& report = ReportOf(which);
    // The timer and preparing_ track only one report. A layout still running for the other report
    // is therefore finished at once; otherwise it would stay half laid out with no timer to
    // continue it.
    if (preparing_ && *preparing_ != which)
        ReportOf(*preparing_).Layout.LayoutAll();
    // An earlier hit points into the old layout, which is about to be rebuilt.
    hit_.reset();
    report.Layout.Prepare(
        which == Shown::Mail ? core::MailReportContent(mailMessage_) : core::ProcessReportContent(data_));
    report.Preview->SetLayout(&report.Layout);
    preparing_ = which;
    ProcessedPages->setText(QStringLiteral("0"));
    PageNoLabel->setText(QString());
    // One step runs before returning, so the first pages show at once. A short report can finish
    // in this step; that clears preparing_, and the timer is then never started.
    LayoutStep();
    if (preparing_)
        layoutTimer_.start();
}

void TReportForm::LayoutStep()
{
    // A tick that arrives after the layout was finished elsewhere just stops the timer.
    if (!preparing_) {
        layoutTimer_.stop();
        return;
    }
    Report& report = ReportOf(*preparing_);
    // Lays out at most kBlocksPerStep more blocks. For example, a report of 400 blocks is finished
    // on the third step: 150, 300, then the last 100.
    const bool done = report.Layout.LayoutMore(kBlocksPerStep);
    // Passing done lets the preview know whether the page set is final or may still grow.
    report.Preview->PagesChanged(done);
    ProcessedPages->setText(QString::number(report.Layout.PageCount()));
    if (done) {
        layoutTimer_.stop();
        preparing_.reset();
        ShowPageLabel();
    }
}

void TReportForm::ShowPageLabel()
{
    const core::ReportLayout& layout = ShownLayout();
    // While pages are still being added the total is not known, so the label stays empty rather
    // than show a count that would change.
    if (!layout.Finished())
        return;
    const ReportPreview* preview = ShownReport() == Shown::Mail ? MailPreview : ProcessPreview;
    PageNoLabel->setText(
        QStringLiteral("Page %1 of %2").arg(preview->Pages->CurrentPage() + 1).arg(layout.PageCount()));
}

void TReportForm::ApplyZoom()
{
    // Rounding hides floating-point drift from repeated 0.1 steps: 1.1 × 100 comes out a hair
    // above 110, and the field still shows 110.
    ZoomPercent->setText(QString::number(std::lround(ZoomValue * 100)));
    // Both previews get the same zoom, so a tab switch keeps the scale.
    ProcessPreview->Pages->SetZoom(ZoomValue);
    MailPreview->Pages->SetZoom(ZoomValue);
}

void TReportForm::ZoomUpActionExecute()
{
    // Steps of 10 %, clamped at 300 %. From 2.95 a step up gives 3.05, which is clamped to 3.0.
    ZoomValue += 0.1;
    if (ZoomValue > 3.0)
        ZoomValue = 3.0;
    ApplyZoom();
}

void TReportForm::ZoomDownActionExecute()
{
    ZoomValue -= 0.1;
    // Clamped at 10 %. A step down from 0.15 gives 0.05, which becomes 0.1.
    if (ZoomValue < 0.1)
        ZoomValue = 0.1;
    ApplyZoom();
}

void TReportForm::RefreshActionExecute()
{
    ZoomValue = 1.0;
    ApplyZoom();
    // Rebuilds the report of the current tab from its data, which picks up records or a message
    // changed since the last layout.
    Prepare(ShownReport());
}

void TReportForm::ExitActionExecute()
{
    accept();
}

std::optional<QString> TReportForm::ChooseReportFile(std::uint16_t purpose)
{
    // The file manager is shared, so its purpose and filter are set again on each call.
    // ReportFilePath turns the dialog's choice into a path, and an empty result means the command
    // should do nothing.
    fileManager_.Model().FunctionIndex = purpose;
    fileManager_.Model().SelectedFilter = QStringLiteral("*.fpr");
    const bool accepted = fileManager_.Execute();
    return core::ReportFilePath(fileManager_.Model().Choice(accepted));
}

void TReportForm::LoadActionExecute()
{
    const std::optional<QString> path = ChooseReportFile(core::kLoadReportPurpose);
    if (!path)
        return;
    try {
        // The busy cursor is restored as the try block ends, even when the load throws.
        BusyCursor busy;
        data_.LoadProcessData(*path, state_.CurrentUserID);
    } catch (const std::exception& error) {
        qWarning() << "Loading a report file failed:" << error.what();
        // On failure the method returns before re-preparing, so the preview still shows the report
        // as it was.
        Prompts().Ask(core::PromptKind::Warning, QStringLiteral("A system error occurred.\n\r"), core::Ok);
        return;
    }
    // The shown zoom follows at the next zoom step.
    ZoomValue = 1.0;
    // Loaded data feeds only the process report, so its tab is brought to the front before its
    // layout starts again.
    PreviewTabs->setCurrentIndex(0);
    Prepare(Shown::Process);
}

void TReportForm::SaveActionExecute()
{
    const std::optional<QString> path = ChooseReportFile(core::kSaveReportPurpose);
    if (!path)
        return;
    try {
        BusyCursor busy;
        // Only the records are saved, whatever tab is shown; the preview does not change.
        data_.SaveProcessData(*path, state_.CurrentUserID);
    } catch (const std::exception& error) {
        qWarning() << "Saving a report file failed:" << error.what();
        Prompts().Ask(core::PromptKind::Warning, QStringLiteral("A system error occurred.\n\r"), core::Ok);
    }
}

void TReportForm::Export(std::uint16_t purpose, void (*write)(core::ReportLayout&, const QString&))
{
    fileManager_.Model().FunctionIndex = purpose;
    const bool accepted = fileManager_.Execute();
    // Unlike loading and saving, no file filter is set here; the purpose alone tells the file
    // manager which kind of export to offer.
    const std::optional<QString> path = core::ReportExportPath(fileManager_.Model().Choice(accepted));
    if (!path)
        return;
    const Shown which = ShownReport();
    Report& report = ReportOf(which);
    try {
        BusyCursor busy;
        // An export needs every page. If the shown report is still being laid out, it is finished
        // at once, and LayoutStep then does a step's bookkeeping: the page count, the preview
        // update and, once the layout reports done, stopping the timer and clearing preparing_. A
        // layout running for the other tab goes on untouched.
        if (preparing_ == which) {
            report.Layout.LayoutAll();
            LayoutStep();
        }
        write(report.Layout, *path);
    } catch (const std::exception& error) {
        // Export failures are not shown to the user.
        qWarning() << "Export failed:" << error.what();
        return;
    }
    // The writer takes the layout by non-const reference, so the preview is told to refresh its
    // pages after the write.
    report.Preview->PagesChanged(true);
    // Opens the written file in the desktop's default application for its type.
    QDesktopServices::openUrl(QUrl::fromLocalFile(*path));
}

void TReportForm::ToPDFActionExecute()
{
    Export(core::kPdfExportPurpose, &core::ExportReportToPdf);
}

void TReportForm::ToHTMLActionExecute()
{
    Export(core::kHtmlExportPurpose, &core::ExportReportToHtml);
}

void TReportForm::ToRTFActionExecute()
{
    Export(core::kRtfExportPurpose, &core::ExportReportToRtf);
}

void TReportForm::PrintActionExecute()
{
    // The dialog edits printer_ in place: printer, copies and page range. Those settings are kept
    // for later prints and for the page settings dialog.
    QPrintDialog dialog(&printer_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const Shown which = ShownReport();
    Report& report = ReportOf(which);
    BusyCursor busy;
    // All pages must be known before the page range can be clamped to the page count, so a layout
    // still running for this tab is finished first.
    if (preparing_ == which) {
        report.Layout.LayoutAll();
        LayoutStep();
    }
    QPainter painter;
    // Print failures are not shown to the user.
    if (!painter.begin(&printer_))
        return;
    // Each page fitted into the printer's page, whatever paper the page setup chose.
    const QRectF target = printer_.pageLayout().paintRectPixels(printer_.resolution());
    // The smaller of the two ratios fits the whole page without distortion. For example, a target
    // 2 times the page width but 1.5 times its height gives a scale of 1.5, with a side strip left
    // blank.
    const double scale = std::min(
        target.width() / core::ReportLayout::kPageWidth, target.height() / core::ReportLayout::kPageHeight);
    // Without a page range, all pages are printed. With one, a range of 3 to 10 on a 7-page report
    // prints pages 3 to 7, painted from indices 2 to 6. A "to" of 0 means up to the last page. If
    // the range starts after the last page, no page is painted.
    const int first = printer_.printRange() == QPrinter::PageRange ? std::max(1, printer_.fromPage()) : 1;
    const int last = printer_.printRange() == QPrinter::PageRange && printer_.toPage() > 0
        ? std::min(printer_.toPage(), report.Layout.PageCount())
        : report.Layout.PageCount();
    for (int page = first; page <= last; ++page) {
        // The printer begins with a fresh page, so newPage is called only between pages, never
        // before the first.
        if (page > first)
            printer_.newPage();
        // Save and restore undo the scale, so it does not compound from page to page.
        painter.save();
        painter.scale(scale, scale);
        report.Layout.PaintPage(painter, page - 1);
        painter.restore();
    }
    painter.end();
}

void TReportForm::PrintSettingsActionExecute()
{
    QPageSetupDialog dialog(&printer_, this);
    dialog.exec();
}

void TReportForm::FindActionExecute()
{
    FindPanel->hide();
    // The last search text is shown again with all of it selected, so typing replaces it and Enter
    // repeats it.
    FindEdit->setText(findText_);
    FindEdit->selectAll();
    if (FindDialog->exec() != QDialog::Accepted)
        return;
    findText_ = FindEdit->text();
    ReportPreview* preview = ShownReport() == Shown::Mail ? MailPreview : ProcessPreview;
    // A new search starts with no previous hit, from the start of the shown layout. When nothing
    // is found, SetMark gets an empty value and the preview shows no mark.
    hit_ = ShownLayout().FindNext(findText_, std::nullopt);
    preview->Pages->SetMark(hit_);
    if (hit_)
        FindPanel->show();
}

void TReportForm::FindNextActionExecute()
{
    // Without a text from the find dialog there is nothing to look for.
    if (findText_.isEmpty())
        return;
    ReportPreview* preview = ShownReport() == Shown::Mail ? MailPreview : ProcessPreview;
    // The search continues after the current hit. If hit_ was cleared, for example by a tab switch
    // or a re-layout, it gets no previous hit, as a new search does.
    const std::optional<core::ReportLayout::Hit> next = ShownLayout().FindNext(findText_, hit_);
    // At the last occurrence the mark stays where it is.
    if (next) {
        hit_ = next;
        preview->Pages->SetMark(hit_);
    }
}

void TReportForm::ClearSearchActionExecute()
{
    FindPanel->hide();
    hit_.reset();
    // Both previews are cleared, because a mark may remain on a tab that is no longer shown.
    ProcessPreview->Pages->SetMark(std::nullopt);
    MailPreview->Pages->SetMark(std::nullopt);
}

} // namespace vantry::gui
