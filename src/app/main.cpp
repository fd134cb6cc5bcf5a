#include "gui/info/app_pictures.h"
#include "gui/info/splash_form.h"
#include "gui/main/main_menu_form.h"
#include "gui/style/dark_style.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// Without a display Qt aborts with an obscure plugin message; say what to do instead.
bool HasDisplay()
{
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
           std::getenv("QT_QPA_PLATFORM") != nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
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
    QApplication::setWindowIcon(vantry::gui::ApplicationIcon());

    vantry::gui::TSplashForm splash;
    splash.show();
    splash.repaint();
    QApplication::processEvents();

    vantry::gui::ApplyDarkStyle(application);

    vantry::gui::TMainMenuForm mainForm;
    mainForm.show();
    splash.close();

    return QApplication::exec();
}
