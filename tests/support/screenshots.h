#pragma once

#include "gui/style/dark_style.h"

#include <QApplication>
#include <QString>
#include <QWidget>

namespace vantry::test {

// Screenshots for a person to look at, taken only when VANTRY_SHOT_DIR names the
// folder to put them in.
inline bool ScreenshotsWanted()
{
    return qEnvironmentVariableIsSet("VANTRY_SHOT_DIR");
}

// Screenshots show the look the program has.
inline void PrepareScreenshots()
{
    if (ScreenshotsWanted())
        gui::ApplyDarkStyle(*qApp);
}

inline void SaveScreenshot(QWidget& widget, const QString& fileName)
{
    if (ScreenshotsWanted())
        widget.grab().save(qEnvironmentVariable("VANTRY_SHOT_DIR") + QLatin1Char('/') + fileName);
}

} // namespace vantry::test
