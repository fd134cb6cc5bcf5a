/*
 * Shows the model's working image at 1:1 with a dotted frame around the model's region, and passes
 * each mouse press, move and release to the model as pixel positions. After each it takes the
 * cursor shape from the model, repaints and emits Changed; a double-click asks for the form of all
 * objects.
 */
#include "object_image_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace vantry::gui {

namespace {

// A one-pixel dotted outline that inverts what lies under it.
void InvertDottedFrame(QImage& image, const core::ZoneRect& zone)
{
    // Right and Bottom are exclusive and clipped to the image: Left 2 and Right 5 frame columns 2
    // to 4.
    const int right = std::min(zone.Right, image.width()) - 1;
    const int bottom = std::min(zone.Bottom, image.height()) - 1;
    const int left = std::max(zone.Left, 0);
    const int top = std::max(zone.Top, 0);
    if (left > right || top > bottom)
        return;
    auto invert = [&image](int x, int y) {
        // Every other pixel in a checkerboard, so the frame looks dotted; the colour is inverted
        // and alpha forced opaque.
        if ((x + y) % 2 == 0)
            image.setPixel(x, y, ~image.pixel(x, y) | 0xFF000000u);
    };
    for (int x = left; x <= right; ++x) {
        invert(x, top);
        // A one-row frame would otherwise be inverted twice and vanish.
        if (bottom != top)
            invert(x, bottom);
    }
    // The corners were done by the loop above, so the sides skip them.
    for (int y = top + 1; y < bottom; ++y) {
        invert(left, y);
        if (right != left)
            invert(right, y);
    }
}

} // namespace

ObjectImageView::ObjectImageView(core::DigitalObjectTab& tab, QWidget* parent)
    : QWidget(parent)
    , tab_(tab)
{
    // Moves with no button pressed also reach the model, so the cursor can change before a drag.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setFixedSize(sizeHint());
    setToolTip(QStringLiteral("Double-click to see all objects"));
}

QSize ObjectImageView::sizeHint() const
{
    // Fallback size while no image is loaded.
    return tab_.MyBMP().isNull() ? QSize(128, 143) : tab_.MyBMP().size();
}

QImage ObjectImageView::ShownImage() const
{
    // The frame is drawn on this 32-bit converted image.
    QImage shown = tab_.MyBMP().convertToFormat(QImage::Format_RGB32);
    if (tab_.FrameShown())
        InvertDottedFrame(shown, tab_.MyRect());
    return shown;
}

void ObjectImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, ShownImage());
}

void ObjectImageView::AfterGesture()
{
    setCursor(tab_.Cursor() == core::ZoneCursor::Move ? Qt::SizeAllCursor : Qt::CrossCursor);
    update();
    emit Changed();
}

void ObjectImageView::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    tab_.MousePress(p.x(), p.y());
    AfterGesture();
}

void ObjectImageView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    tab_.MouseMove(p.x(), p.y(), (event->buttons() & Qt::LeftButton) != 0);
    AfterGesture();
}

void ObjectImageView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    tab_.MouseRelease(p.x(), p.y());
    AfterGesture();
}

void ObjectImageView::mouseDoubleClickEvent(QMouseEvent*)
{
    emit ShowAllObjects();
}

} // namespace vantry::gui
