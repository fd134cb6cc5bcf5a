/*
 * Builds the digital object settings tab over a core::DigitalObjectTab that holds every value. The
 * image view, the object list, the arrow buttons and the preview box each send their change to the
 * model and then call SyncFromModel, which copies the model's values back into the read-only
 * fields, the box and the list. The widgets keep no values of their own, so whatever the model
 * does in reaction shows at once. Buttons get object names built from their row's caption, and
 * DownButton and UpButton find them by those names.
 */
#include "digital_object_page.h"

#include "image_form.h"
#include "object_image_view.h"
#include "secret_field.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantry::gui {

DigitalObjectPage::DigitalObjectPage(core::DigitalObjectTab& tab, QWidget* parent)
    : QWidget(parent)
    , tab_(tab)
{
    auto* imageGroup = new QGroupBox(QStringLiteral("Digital image settings"));
    // Shares the tab model; gestures on the image change the region edges shown in the fields.
    SelectedKeyImage = new ObjectImageView(tab_);
    SelectedKeyImage->setObjectName(QStringLiteral("SelectedKeyImage"));
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    frameLayout->addWidget(SelectedKeyImage);

    auto* objectsHeading = new QLabel(QStringLiteral("Select object"));
    ListOfObjects = new QListWidget;
    ListOfObjects->setObjectName(QStringLiteral("ListOfObjects"));
    for (int i = 1; i <= core::DigitalObjectTab::kObjectCount; ++i)
        ListOfObjects->addItem(QStringLiteral("Object No%1").arg(i));
    // Set before the currentRowChanged connection below exists, so it does not call ChooseObject.
    ListOfObjects->setCurrentRow(0);
    // Room for four rows plus the frame and a small margin; more objects scroll.
    ListOfObjects->setMaximumHeight(
        ListOfObjects->sizeHintForRow(0) * 4 + 2 * ListOfObjects->frameWidth() + 4);
    auto* objectsColumn = new QVBoxLayout;
    objectsColumn->addWidget(objectsHeading);
    objectsColumn->addWidget(ListOfObjects);
    objectsColumn->addStretch();
    auto* imageLayout = new QHBoxLayout(imageGroup);
    imageLayout->addWidget(frame, 0, Qt::AlignTop);
    imageLayout->addLayout(objectsColumn);

    auto* regionGroup = new QGroupBox(QStringLiteral("Region properties"));
    auto* regionGrid = new QGridLayout(regionGroup);
    using core::ZoneEdge;
    // Each pair of buttons steps one edge of the region in the model; the fields themselves are
    // read-only.
    XoEdit = AddSpinRow(
        regionGrid, 0, QStringLiteral("Xo"), [this] { tab_.EdgeDown(ZoneEdge::Left); },
        [this] { tab_.EdgeUp(ZoneEdge::Left); });
    YoEdit = AddSpinRow(
        regionGrid, 1, QStringLiteral("Yo"), [this] { tab_.EdgeDown(ZoneEdge::Top); },
        [this] { tab_.EdgeUp(ZoneEdge::Top); });
    XrEdit = AddSpinRow(
        regionGrid, 2, QStringLiteral("Xr"), [this] { tab_.EdgeDown(ZoneEdge::Right); },
        [this] { tab_.EdgeUp(ZoneEdge::Right); });
    YrEdit = AddSpinRow(
        regionGrid, 3, QStringLiteral("Yr"), [this] { tab_.EdgeDown(ZoneEdge::Bottom); },
        [this] { tab_.EdgeUp(ZoneEdge::Bottom); });

    auto* stringSettingsGroup = new QGroupBox(QStringLiteral("Control string settings"));
    auto* propertiesGroup = new QGroupBox(QStringLiteral("String properties"));
    auto* propertiesGrid = new QGridLayout(propertiesGroup);
    StartEdit = AddSpinRow(
        propertiesGrid, 0, QStringLiteral("Start"), [this] { tab_.StartDown(); }, [this] { tab_.StartUp(); });
    OffsetEdit = AddSpinRow(
        propertiesGrid, 1, QStringLiteral("Offset"), [this] { tab_.OffsetDown(); },
        [this] { tab_.OffsetUp(); });
    auto* stringSettingsLayout = new QVBoxLayout(stringSettingsGroup);
    stringSettingsLayout->addWidget(propertiesGroup);

    auto* controlGroup = new QGroupBox(QStringLiteral("Control string"));
    ControlStringEdit = new QLineEdit;
    ControlStringEdit->setObjectName(QStringLiteral("ControlStringEdit"));
    ControlStringEdit->setReadOnly(true);
    // Starts masked; SyncFromModel then picks the echo mode from the model's preview flag.
    MaskWithStars(ControlStringEdit);
    ControlStringEdit->setContextMenuPolicy(Qt::NoContextMenu); // no copying a secret out
    PreviewControlString = new QCheckBox(QStringLiteral("Preview control string"));
    PreviewControlString->setObjectName(QStringLiteral("PreviewControlString"));
    auto* controlLayout = new QVBoxLayout(controlGroup);
    controlLayout->addWidget(ControlStringEdit);
    controlLayout->addWidget(PreviewControlString);

    auto* rightColumn = new QVBoxLayout;
    rightColumn->addWidget(regionGroup);
    rightColumn->addWidget(stringSettingsGroup);
    rightColumn->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(imageGroup, 1);
    top->addLayout(rightColumn);
    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(controlGroup);
    page->addStretch();

    connect(SelectedKeyImage, &ObjectImageView::Changed, this, &DigitalObjectPage::SyncFromModel);
    connect(SelectedKeyImage, &ObjectImageView::ShowAllObjects, this, [this] {
        // Modal: the page waits until the form is closed.
        TImageForm form(this);
        form.exec();
    });
    connect(ListOfObjects, &QListWidget::currentRowChanged, this, [this](int row) {
        // Stops SyncFromModel's own setCurrentRow from choosing the object a second time.
        if (row != tab_.SelectedObject()) {
            tab_.ChooseObject(row);
            SyncFromModel();
        }
    });
    connect(PreviewControlString, &QCheckBox::toggled, this, [this](bool ticked) {
        tab_.SetPreviewControlString(ticked);
        SyncFromModel();
    });
    // Fills the fields before the page is first shown.
    SyncFromModel();
}

// Lays out one labelled read-only field with down and up buttons in the given grid row and returns
// the field. The buttons are named caption + "Down" and caption + "Up"; renaming either breaks
// DownButton and UpButton.
QLineEdit* DigitalObjectPage::AddSpinRow(
    QGridLayout* grid, int row, const QString& caption, std::function<void()> down, std::function<void()> up)
{
    auto* label = new QLabel(caption);
    auto* edit = new QLineEdit(QStringLiteral("0"));
    edit->setObjectName(caption + QStringLiteral("Edit"));
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(56);
    label->setBuddy(edit);
    auto* downButton = new QToolButton;
    downButton->setObjectName(caption + QStringLiteral("Down"));
    downButton->setArrowType(Qt::DownArrow);
    // Holding a button repeats clicked, and each repeat is one step and one resync.
    downButton->setAutoRepeat(true);
    auto* upButton = new QToolButton;
    upButton->setObjectName(caption + QStringLiteral("Up"));
    upButton->setArrowType(Qt::UpArrow);
    upButton->setAutoRepeat(true);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(downButton, row, 2);
    grid->addWidget(upButton, row, 3);
    // The step is moved into the slot, which then refreshes every field, not only this row's.
    connect(downButton, &QToolButton::clicked, this, [this, down = std::move(down)] {
        down();
        SyncFromModel();
    });
    connect(upButton, &QToolButton::clicked, this, [this, up = std::move(up)] {
        up();
        SyncFromModel();
    });
    return edit;
}

QToolButton* DigitalObjectPage::DownButton(const QString& field) const
{
    // Null when no row was built with that caption.
    return findChild<QToolButton*>(field + QStringLiteral("Down"));
}

QToolButton* DigitalObjectPage::UpButton(const QString& field) const
{
    return findChild<QToolButton*>(field + QStringLiteral("Up"));
}

void DigitalObjectPage::SyncFromModel()
{
    XoEdit->setText(QString::number(tab_.XoEdit()));
    YoEdit->setText(QString::number(tab_.YoEdit()));
    XrEdit->setText(QString::number(tab_.XrEdit()));
    YrEdit->setText(QString::number(tab_.YrEdit()));
    StartEdit->setText(QString::number(tab_.StringStart()));
    OffsetEdit->setText(QString::number(tab_.StringOffset()));
    // Password echo while preview is off, plain text while it is on.
    ControlStringEdit->setEchoMode(tab_.PreviewControlString() ? QLineEdit::Normal : QLineEdit::Password);
    ControlStringEdit->setText(tab_.ControlStringEdit());
    // Shows the start of the string rather than its end after setText.
    ControlStringEdit->setCursorPosition(0);
    // setChecked fires toggled, whose handler stores the same value and syncs once more; checking
    // first skips that when nothing changed.
    if (PreviewControlString->isChecked() != tab_.PreviewControlString())
        PreviewControlString->setChecked(tab_.PreviewControlString());
    if (ListOfObjects->currentRow() != tab_.SelectedObject())
        ListOfObjects->setCurrentRow(tab_.SelectedObject());
    // Repaints the image so a new region or object shows.
    SelectedKeyImage->update();
}

} // namespace vantry::gui
