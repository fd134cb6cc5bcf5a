/*
 * Paints a round lamp with its caption to the right, in one of three looks: off, lit in the colour
 * given at construction, or ready in a fixed colour.
 */
#include "indicator_lamp.h"

#include <QPainter>
#include <QRadialGradient>

namespace vantry::gui {

namespace {

constexpr int kLampSize = 14;
constexpr int kGap = 6;
const QColor kReadyColour(70, 200, 110);

} // namespace

IndicatorLamp::IndicatorLamp(const QString& caption, QColor litColour, QWidget* parent)
    : QWidget(parent)
    , caption_(caption)
    , litColour_(litColour)
{
    setAccessibleName(caption);
}

void IndicatorLamp::SetLook(Look look)
{
    // No repaint when the look stays the same.
    if (look == look_)
        return;
    look_ = look;
    update();
}

QSize IndicatorLamp::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Lamp, gap, caption width and 4 pixels of padding; the height fits the taller of lamp and
    // text.
    return { kLampSize + kGap + metrics.horizontalAdvance(caption_) + 4,
        std::max(kLampSize, metrics.height()) + 4 };
}

void IndicatorLamp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Vertically centred, 1 pixel in from the left so the outline is not clipped.
    const QRectF lamp(1, (height() - kLampSize) / 2.0, kLampSize, kLampSize);
    QColor colour = look_ == Look::Lit ? litColour_
        : look_ == Look::Ready         ? kReadyColour
                                       : QColor(70, 74, 80);
    // The highlight sits 2 pixels up and left of centre; an off lamp gets a fainter one,
    // lighter(120) against lighter(160).
    QRadialGradient glow(lamp.center() - QPointF(2, 2), kLampSize / 1.5);
    glow.setColorAt(0, look_ == Look::Off ? colour.lighter(120) : colour.lighter(160));
    glow.setColorAt(1, colour);
    painter.setPen(QPen(palette().color(QPalette::Shadow), 1));
    painter.setBrush(glow);
    painter.drawEllipse(lamp);
    // The caption uses the disabled text colour while the lamp is off.
    painter.setPen(
        palette().color(look_ == Look::Off ? QPalette::Disabled : QPalette::Active, QPalette::WindowText));
    painter.drawText(QRectF(kLampSize + kGap, 0, width() - kLampSize - kGap, height()),
        Qt::AlignVCenter | Qt::AlignLeft, caption_);
}

} // namespace vantry::gui
