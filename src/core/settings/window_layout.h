#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace vantry::core {

// Where the windows were and how their panes were split, kept between runs in an
// INI file of its own (section "Layout", one Base64 value per name), so that
// saving or loading the settings never touches it.
// The file of what the desktop program remembers between runs (window layout,
// the welcome shown), beside the main settings file.
QString SessionFilePath(const QString& mainSettingsPath);

class WindowLayoutStore {
public:
    explicit WindowLayoutStore(QString path);

    // Empty when the name was never saved or its value is damaged.
    QByteArray Read(const QString& name) const;
    void Put(const QString& name, const QByteArray& state);
    // Writes the file whole; false when it cannot be written (the layout is a
    // convenience: a failure is not worth a message).
    bool Save() const;

private:
    QString path_;
    struct Entry {
        QString name;
        QByteArray state;
    };
    std::vector<Entry> put_;
};

} // namespace vantry::core
