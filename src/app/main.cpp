#include "gui/info/app_pictures.h"
#include "gui/info/open_with.h"
#include "gui/info/splash_form.h"
#include "gui/info/welcome_form.h"
#include "gui/main/information_form.h"
#include "gui/main/main_menu_form.h"
#include "gui/packages/file_manager_form.h"
#include "gui/settings/system_settings_form.h"
#include "gui/standard/standard_encripting_form.h"
#include "gui/style/dark_style.h"

#include "core/engine/process_engine.h"
#include "core/packages/file_manager_shared_history.h"
#include "core/records/vantry_data.h"
#include "core/settings/window_layout.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// Without a display Qt aborts with an obscure plugin message; say what to do instead.
bool HasDisplay()
{
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr
        || std::getenv("QT_QPA_PLATFORM") != nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
    using namespace vantry;
    if (!HasDisplay()) {
        std::fprintf(stderr,
            "vantry: no display found (DISPLAY is not set).\n"
            "Start it on a desktop session, or under a virtual display:\n"
            "  xvfb-run -a -s \"-screen 0 1280x800x24\" %s\n",
            argc > 0 ? argv[0] : "vantry");
        return 1;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantry"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vantry"));
    QApplication::setApplicationVersion(QStringLiteral(VANTRY_VERSION));
    QApplication::setWindowIcon(gui::ApplicationIcon());

    auto* splash = new gui::TSplashForm;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    gui::ApplyDarkStyle(application);

    core::ProcessState& state = core::SharedProcessState();
    core::TVantryData data;
    core::ProcessEngine engine(state);
    core::SharedFolderHistory fileManagerHistory(data);
    gui::TLocalFile fileManager(nullptr, &fileManagerHistory, state);
    gui::TSystemSettingsForm settings(nullptr, &fileManager, state);
    gui::TStandardEncriptingForm standard;
    standard.SetFileManager(&fileManager);
    gui::TInformationForm information;
    gui::TMainMenuForm mainForm({ state, data, engine, settings, standard, fileManager, information });
    for (QWidget* window :
        std::initializer_list<QWidget*> { &fileManager, &settings, &standard, &information })
        window->setParent(&mainForm, window->windowFlags());

    mainForm.show();
    mainForm.FirstShow();
    splash->close();
    splash->deleteLater();

    // "Open with Vantry": the file the desktop hands over, ready to be encrypted.
    if (const auto request = gui::OpenRequestFromArguments(QApplication::arguments().mid(1)))
        gui::OpenWithVantry(mainForm, *request);

    // A new user is greeted once, over the main window.
    const QString session = core::SessionFilePath(settings.Settings().MainSettingsPath());
    if (!qEnvironmentVariableIsSet("VANTRY_EXIT_AFTER_SHOW") && gui::TWelcomeForm::ShouldShow(session)) {
        QTimer::singleShot(0, &mainForm, [&mainForm, session] {
            gui::TWelcomeForm(&mainForm).Execute();
            try {
                gui::TWelcomeForm::MarkShown(session);
            } catch (const std::exception&) {
                // Greeted again next time: no reason to trouble the user now.
            }
        });
    }

    // Installation checks start the program and need to know its window came up.
    if (qEnvironmentVariableIsSet("VANTRY_EXIT_AFTER_SHOW")) {
        QTimer::singleShot(0, &mainForm, [&mainForm] {
            QTextStream(stdout) << "shown: " << mainForm.windowTitle() << '\n';
            QApplication::exit(mainForm.isVisible() ? 0 : 1);
        });
    }

    const int result = QApplication::exec();
    // However the program ends, no work may go on behind the windows' backs.
    engine.Shutdown();
    for (QWidget* window :
        std::initializer_list<QWidget*> { &fileManager, &settings, &standard, &information })
        window->setParent(nullptr);
    return result;
}
