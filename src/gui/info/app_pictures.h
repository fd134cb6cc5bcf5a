#pragma once

#include <QIcon>
#include <QPixmap>

namespace vantry::gui {

// The program's pictures, drawn rather than stored so they stay sharp at any size.
QPixmap ShieldPicture(int size);
QPixmap KeyPicture(int size);
QIcon ApplicationIcon();

} // namespace vantry::gui
