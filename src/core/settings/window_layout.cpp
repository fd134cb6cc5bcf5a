/*
 * Keeps named window-layout blobs in an INI file apart from the main settings. Read decodes one
 * Base64 value straight from the file, Put collects changes in memory, and Save writes all
 * collected values in one pass. Read always goes to the file, so a value that was put but not yet
 * saved is not seen by Read.
 */
#include "window_layout.h"

#include "core/util/ini_file.h"

#include <QDir>
#include <QFileInfo>

namespace vantry::core {

namespace {

const QString kSection = QStringLiteral("Layout");

} // namespace

QString SessionFilePath(const QString& mainSettingsPath)
{
    return QFileInfo(mainSettingsPath).path() + QStringLiteral("/Session.ini");
}

WindowLayoutStore::WindowLayoutStore(QString path)
    : path_(std::move(path))
{
}

QByteArray WindowLayoutStore::Read(const QString& name) const
{
    // A missing key gives an empty text. A malformed or non-Latin-1 value fails the strict decode.
    // Either way the result is an empty array.
    const QString text = IniFile(path_).ReadString(kSection, name, QString());
    const auto decoded
        = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

void WindowLayoutStore::Put(const QString& name, const QByteArray& state)
{
    // Putting a name twice keeps only its latest state, so Save writes each name once.
    for (Entry& entry : put_)
        if (entry.name == name) {
            entry.state = state;
            return;
        }
    put_.push_back({ name, state });
}

bool WindowLayoutStore::Save() const
{
    try {
        // Any std::exception thrown from here on, including one from IniFile, makes Save return
        // false.
        QDir().mkpath(QFileInfo(path_).path());
        IniFile file(path_);
        for (const Entry& entry : put_)
            file.WriteString(kSection, entry.name, QString::fromLatin1(entry.state.toBase64()));
        file.Save();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace vantry::core
