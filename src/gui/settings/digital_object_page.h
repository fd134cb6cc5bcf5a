#pragma once

#include "core/settings/digital_object_tab.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace vantry::gui {

class ObjectImageView;

// The "Digital object" tab of the settings window.
class DigitalObjectPage : public QWidget {
    Q_OBJECT
public:
    explicit DigitalObjectPage(core::DigitalObjectTab& tab, QWidget* parent = nullptr);

    // Shows what the model holds.
    void SyncFromModel();

    ObjectImageView* SelectedKeyImage = nullptr;
    QListWidget* ListOfObjects = nullptr;
    QLineEdit* XoEdit = nullptr;
    QLineEdit* YoEdit = nullptr;
    QLineEdit* XrEdit = nullptr;
    QLineEdit* YrEdit = nullptr;
    QLineEdit* StartEdit = nullptr;
    QLineEdit* OffsetEdit = nullptr;
    QLineEdit* ControlStringEdit = nullptr;
    QCheckBox* PreviewControlString = nullptr;

    // The down and up buttons beside a field, by the field's name ("Xo", "Start" ...).
    QToolButton* DownButton(const QString& field) const;
    QToolButton* UpButton(const QString& field) const;

private:
    QLineEdit* AddSpinRow(QGridLayout* grid, int row, const QString& caption, std::function<void()> down,
        std::function<void()> up);

    core::DigitalObjectTab& tab_;
};

} // namespace vantry::gui
