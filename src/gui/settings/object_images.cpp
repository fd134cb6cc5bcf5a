/*
 * Loads each object image from the program's resources by number, from Object1.bmp on; a file that
 * fails to load leaves a null image.
 */
#include "object_images.h"

namespace vantry::gui {

std::array<QImage, core::DigitalObjectTab::kObjectCount> ObjectImages()
{
    std::array<QImage, core::DigitalObjectTab::kObjectCount> images;
    for (std::size_t i = 0; i < images.size(); ++i)
        images[i] = QImage(QStringLiteral(":/objects/Object%1.bmp").arg(i + 1));
    return images;
}

} // namespace vantry::gui
