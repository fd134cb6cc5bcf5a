#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QMimeData;

namespace vantry::gui {

class TMainMenuForm;

// A file or folder handed to the program at its start ("Open with Vantry"): the
// folder to show and the item to select in it.
struct OpenRequest {
    QString folder;
    QString name;
};

// The first argument that names an existing file or folder (plain paths and
// file:// addresses, as desktops pass them); nothing when there is none. A
// file-system root has no folder to be selected in and is skipped.
std::optional<OpenRequest> OpenRequestFromArguments(const QStringList& arguments);

// Arms the encrypt direction, shows the request's folder and selects its item as
// soon as the file list has loaded it; gives up quietly when the item does not
// appear (it may have gone meanwhile). Call after the main window's first show.
void OpenWithVantry(TMainMenuForm& form, const OpenRequest& request);

// Shows the request's folder and selects its item once the list has it, as a
// file dropped on the window is shown; arms nothing.
void ShowAndSelect(TMainMenuForm& form, const OpenRequest& request);

// The local files and folders of a drag, as plain paths.
QStringList DroppedPaths(const QMimeData* data);

} // namespace vantry::gui
