#pragma once

#include <QString>

namespace vantry::core {

// The key file offered before the user chooses one: the picture shipped with the
// program, beside it in a build tree ("Picture/Pic_001.jpg") or in the data folder
// of an installation ("../share/vantry/Picture/Pic_001.jpg"), whichever exists
// first. When neither exists it is the path beside the program, so the missing
// file is reported under the name the user knows.
QString DefaultKeyFilePath();

// The same for the program installed in programFolder.
QString DefaultKeyFilePath(const QString& programFolder);

} // namespace vantry::core
