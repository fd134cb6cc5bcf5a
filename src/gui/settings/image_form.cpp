/*
 * Shows the object images side by side in a fixed-size dialog, each above its "Object No" caption.
 */
#include "image_form.h"

#include "object_images.h"

#include <QGridLayout>
#include <QLabel>

namespace vantry::gui {

TImageForm::TImageForm(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Digital Objects"));
    setObjectName(QStringLiteral("ImageForm"));
    const auto images = ObjectImages();
    // Lets the loop fill the public members I1 to I4 in order.
    QLabel** fields[] = { &I1, &I2, &I3, &I4 };
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(16);
    for (int i = 0; i < 4; ++i) {
        auto* picture = new QLabel;
        picture->setObjectName(QStringLiteral("I%1").arg(i + 1));
        // An image that did not load gives an empty picture.
        picture->setPixmap(QPixmap::fromImage(images[static_cast<std::size_t>(i)]));
        picture->setFrameShape(QFrame::StyledPanel);
        picture->setFixedSize(picture->sizeHint());
        *fields[i] = picture;
        auto* caption = new QLabel(QStringLiteral("Object No%1").arg(i + 1));
        caption->setAlignment(Qt::AlignHCenter);
        grid->addWidget(picture, 0, i, Qt::AlignHCenter);
        grid->addWidget(caption, 1, i);
    }
    // The dialog is fixed at the size its layout asks for.
    setFixedSize(sizeHint());
}

} // namespace vantry::gui
