#pragma once

#include "core/settings/digital_object_tab.h"

#include <QWidget>

namespace vantry::gui {

// Shows the working image at 1:1 scale, so a mouse position is a pixel of the
// image, with the region's frame; mouse gestures go to the tab's model.
class ObjectImageView : public QWidget {
    Q_OBJECT
public:
    explicit ObjectImageView(core::DigitalObjectTab& tab, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The shown image with the frame as it is drawn on the screen.
    QImage ShownImage() const;

signals:
    // After every gesture, so the fields beside the image can follow.
    void Changed();
    void ShowAllObjects();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void AfterGesture();

    core::DigitalObjectTab& tab_;
};

} // namespace vantry::gui
