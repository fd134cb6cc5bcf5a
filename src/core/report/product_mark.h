#pragma once

#include <QImage>
#include <QRectF>

class QPainter;

namespace vantry::core {

// The product's mark: a shield with a keyhole, drawn as vector shapes so that it
// stays sharp at every zoom and in a PDF.
void PaintProductMark(QPainter& painter, const QRectF& box);

// The mark as a square picture of that many pixels on a transparent ground.
QImage ProductMarkImage(int pixels);

} // namespace vantry::core
