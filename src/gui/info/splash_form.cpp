/*
 * A fixed 560×300 frameless splash window, centred on the primary screen's available area. It
 * paints itself: a vertical grey gradient, a one-pixel blue border, the shield and key pictures,
 * and two centred lines of text. The three mouse handlers work together so the window can be
 * dragged with the left button.
 */
#include "splash_form.h"

#include "app_pictures.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace vantry::gui {

TSplashForm::TSplashForm(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setFixedSize(560, 300);
    // Subtracting the window's own centre from the screen's centre places the window's top-left so
    // that both centres meet. Without a primary screen, the window stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TSplashForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(0x3A, 0x40, 0x48));
    background.setColorAt(1, QColor(0x1E, 0x21, 0x25));
    painter.fillRect(rect(), background);
    painter.setPen(QColor(0x4C, 0x8B, 0xC9));
    // Shrinking by one pixel keeps the right and bottom border lines inside the widget rather than
    // one pixel past its edge.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    // Two pictures: the shield of the program and a key.
    painter.drawPixmap(40, 70, ShieldPicture(120));
    // width() - 160 puts the 100-pixel key at x 400 to 500, leaving a 60-pixel margin on the
    // right.
    painter.drawPixmap(width() - 160, 90, KeyPicture(100));

    QFont title = font();
    title.setPointSize(15);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(0xE6, 0xE8, 0xEB));
    painter.drawText(QRect(0, 220, width(), 40), Qt::AlignCenter, QStringLiteral("PERSONAL DATA PROTECTION SYSTEM"));
    QFont small = font();
    small.setPointSize(10);
    painter.setFont(small);
    painter.setPen(QColor(0x8A, 0x90, 0x98));
    painter.drawText(QRect(0, 255, width(), 24), Qt::AlignCenter, QStringLiteral("Vantry"));
}

void TSplashForm::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    // The offset is the grab point relative to the frame. For example, with the frame at (100,100)
    // and a press at (130,150), the offset is (30,50); moving the cursor to (200,200) then moves
    // the window to (170,150).
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    setCursor(Qt::PointingHandCursor);
}

void TSplashForm::mouseMoveEvent(QMouseEvent* event)
{
    // Moves are ignored unless a left-button press started a drag.
    if (dragging_)
        move(event->globalPosition().toPoint() - dragOffset_);
}

void TSplashForm::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    unsetCursor();
}

} // namespace vantry::gui
