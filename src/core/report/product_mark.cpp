/*
 * Draws the mark from cubic and straight paths inside the largest square centred in the given box:
 * a filled, outlined shield, a smaller inner rim and a keyhole made of a circle and a stem.
 * ProductMarkImage renders the same drawing into a transparent square image for exports that need
 * a bitmap.
 */
#include "product_mark.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vantry::core {

void PaintProductMark(QPainter& painter, const QRectF& box)
{
    // All points are fractions of this square, so a 200×100 box draws the mark from x 50 to 150;
    // at(0.5, 0.5) is the square's centre.
    const double side = std::min(box.width(), box.height());
    const QRectF r(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    auto at
        = [&r](double x, double y) { return QPointF(r.left() + x * r.width(), r.top() + y * r.height()); };

    // save and restore leave the caller's pen, brush and render hints as they were after the mark
    // is drawn.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath shield;
    shield.moveTo(at(0.5, 0.02));
    shield.cubicTo(at(0.68, 0.12), at(0.84, 0.14), at(0.94, 0.14));
    shield.cubicTo(at(0.96, 0.56), at(0.82, 0.82), at(0.5, 0.98));
    shield.cubicTo(at(0.18, 0.82), at(0.04, 0.56), at(0.06, 0.14));
    shield.cubicTo(at(0.16, 0.14), at(0.32, 0.12), at(0.5, 0.02));
    shield.closeSubpath();

    QLinearGradient fill(at(0.2, 0.0), at(0.8, 1.0));
    fill.setColorAt(0.0, QColor(0x2b, 0x6c, 0x8f));
    fill.setColorAt(1.0, QColor(0x16, 0x2d, 0x4a));
    painter.setPen(QPen(QColor(0x0e, 0x1c, 0x30), side * 0.03));
    painter.setBrush(fill);
    painter.drawPath(shield);

    // A lighter inner rim gives the shield some depth.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x7f, 0xc4, 0xd8), side * 0.025));
    // The rim is the shield outline scaled to 82% about the square's centre: move the centre to
    // the origin, scale, then move it back.
    painter.drawPath(QTransform()
                         .translate(r.center().x(), r.center().y())
                         .scale(0.82, 0.82)
                         .translate(-r.center().x(), -r.center().y())
                         .map(shield));

    QPainterPath keyhole;
    keyhole.addEllipse(at(0.5, 0.40), side * 0.11, side * 0.11);
    QPainterPath stem;
    stem.moveTo(at(0.46, 0.45));
    stem.lineTo(at(0.54, 0.45));
    stem.lineTo(at(0.58, 0.72));
    stem.lineTo(at(0.42, 0.72));
    stem.closeSubpath();
    // The union turns the circle and the tapered stem into one outline, so their overlap is filled
    // once, without a seam.
    keyhole = keyhole.united(stem);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf4, 0xf7, 0xfa));
    painter.drawPath(keyhole);
    painter.restore();
}

QImage ProductMarkImage(int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaintProductMark(painter, QRectF(0, 0, pixels, pixels));
    // The painter is ended before the image is returned, so all painting on it is finished.
    painter.end();
    return image;
}

} // namespace vantry::core
