/*
 * Draws the program's pictures in code at any pixel size, giving every coordinate as a fraction of
 * that size so the shapes scale. ApplicationIcon gathers the shield at several sizes.
 */
#include "app_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace vantry::gui {

QPixmap ShieldPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    QPainterPath shield;
    // The outline runs from the top point to the right shoulder, curves down to the tip and back
    // up to the left shoulder; at size 32 the tip is at (16, 30.4).
    shield.moveTo(s * 0.5, s * 0.05);
    shield.lineTo(s * 0.9, s * 0.2);
    shield.cubicTo(s * 0.9, s * 0.6, s * 0.7, s * 0.85, s * 0.5, s * 0.95);
    shield.cubicTo(s * 0.3, s * 0.85, s * 0.1, s * 0.6, s * 0.1, s * 0.2);
    shield.closeSubpath();
    QLinearGradient fill(0, 0, 0, s);
    fill.setColorAt(0, QColor(0x5C, 0x9B, 0xD9));
    fill.setColorAt(1, QColor(0x2A, 0x55, 0x80));
    painter.fillPath(shield, fill);
    painter.setPen(QPen(QColor(0xE6, 0xE8, 0xEB), s * 0.03));
    painter.drawPath(shield);
    // A padlock on the shield.
    painter.setPen(QPen(QColor(0xE6, 0xE8, 0xEB), s * 0.06, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are in sixteenths of a degree, so 0 to 180 × 16 draws the upper half of the
    // ellipse as the shackle.
    painter.drawArc(QRectF(s * 0.37, s * 0.28, s * 0.26, s * 0.3), 0, 180 * 16);
    painter.fillRect(QRectF(s * 0.32, s * 0.43, s * 0.36, s * 0.28), QColor(0xE6, 0xE8, 0xEB));
    // A dark slot on the lock body, in the gradient's lower colour.
    painter.fillRect(QRectF(s * 0.48, s * 0.5, s * 0.04, s * 0.12), QColor(0x2A, 0x55, 0x80));
    return pixmap;
}

QPixmap KeyPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = size;
    const QColor gold(0xD9, 0xB8, 0x5C);
    painter.setPen(QPen(gold, s * 0.08));
    // The ring, then the shaft and two teeth of unequal length.
    painter.drawEllipse(QRectF(s * 0.08, s * 0.3, s * 0.36, s * 0.36));
    painter.setPen(QPen(gold, s * 0.08, Qt::SolidLine, Qt::SquareCap));
    painter.drawLine(QPointF(s * 0.44, s * 0.48), QPointF(s * 0.92, s * 0.48));
    painter.drawLine(QPointF(s * 0.8, s * 0.48), QPointF(s * 0.8, s * 0.64));
    painter.drawLine(QPointF(s * 0.68, s * 0.48), QPointF(s * 0.68, s * 0.6));
    return pixmap;
}

QIcon ApplicationIcon()
{
    QIcon icon;
    // Several sizes let Qt pick the closest one for each use.
    for (const int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(ShieldPicture(size));
    return icon;
}

} // namespace vantry::gui
