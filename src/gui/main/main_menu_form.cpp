#include "main_menu_form.h"

#include "core/engine/debug_line.h"
#include "core/engine/process_state.h"
#include "gui/info/app_pictures.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>

namespace vantry::gui {

TMainMenuForm::TMainMenuForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainMenuForm"));
    setWindowTitle(QStringLiteral("Vantry"));
    setWindowIcon(ApplicationIcon());
    resize(1100, 720);

    tabs_ = new QTabWidget(this);
    debugMemo_ = new QPlainTextEdit(tabs_);
    debugMemo_->setObjectName(QStringLiteral("DebugMemo"));
    debugMemo_->setReadOnly(true);
    tabs_->addTab(debugMemo_, QStringLiteral("Debug Information"));
    setCentralWidget(tabs_);
    statusBar()->showMessage(QStringLiteral("PERSONAL DATA PROTECTION SYSTEM"));

    core::SharedProcessState().DebugInfoOn = true;
}

void TMainMenuForm::DebugLine(const QString& text)
{
    if (!core::SharedProcessState().DebugInfoOn)
        return;
    debugMemo_->appendPlainText(core::DebugLineText(QDateTime::currentDateTime(), text));
}

} // namespace vantry::gui
