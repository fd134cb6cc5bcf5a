/*
 * Turns start-up arguments and dropped URLs into a folder plus an item name, and shows them in the
 * main window. ShowAndSelect shows the folder and then retries SelectItem on a timer, because the
 * file list fills in the background. OpenWithVantry calls form.EncriptReadyActionExecute first and
 * then follows the same path.
 */
#include "open_with.h"

#include "gui/main/main_menu_form.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace vantry::gui {

namespace {

// The file list loads a folder in the background; the selection is tried until
// the item is there, for a few seconds at most.
constexpr int kSelectTries = 100;
// 100 tries 50 ms apart give up after roughly 5 seconds.
constexpr int kSelectIntervalMs = 50;

void SelectWhenLoaded(QPointer<TMainMenuForm> form, QString name, int triesLeft)
{
    // The QPointer turns null if the window is destroyed between tries, and the timer's context
    // object also drops pending calls with it.
    if (form.isNull())
        return;
    form->SelectItem(name);
    if (form->SelectedFile == name || triesLeft <= 0)
        return;
    QTimer::singleShot(kSelectIntervalMs, form.data(),
        [form, name, triesLeft] { SelectWhenLoaded(form, name, triesLeft - 1); });
}

} // namespace

std::optional<OpenRequest> OpenRequestFromArguments(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        const QUrl url(argument);
        // A plain path is not a local-file URL, so it is used as typed.
        const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
        const QFileInfo item(path);
        if (path.isEmpty() || !item.exists())
            continue;
        // Cleaning matters for a folder given with a trailing slash. For example, "/home/u/docs/"
        // becomes "/home/u/docs", which yields folder "/home/u" and name "docs".
        const QString absolute = QDir::cleanPath(item.absoluteFilePath());
        const QFileInfo clean(absolute);
        if (clean.isRoot())
            continue;
        return OpenRequest { clean.absolutePath(), clean.fileName() };
    }
    return std::nullopt;
}

void OpenWithVantry(TMainMenuForm& form, const OpenRequest& request)
{
    form.EncriptReadyActionExecute();
    ShowAndSelect(form, request);
}

void ShowAndSelect(TMainMenuForm& form, const OpenRequest& request)
{
    form.ShowFolder(request.folder);
    SelectWhenLoaded(QPointer<TMainMenuForm>(&form), request.name, kSelectTries);
}

QStringList DroppedPaths(const QMimeData* data)
{
    QStringList paths;
    // Returns an empty list for null data, for non-local URLs, and for paths that no longer exist.
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile()))
            paths.append(QDir::cleanPath(url.toLocalFile()));
    return paths;
}

} // namespace vantry::gui
