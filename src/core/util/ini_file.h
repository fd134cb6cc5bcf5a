#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace vantry::core {

// A Windows-style INI file read and written line by line, so that every line the
// program does not change stays exactly as it was. Section and key names are
// matched without regard to letter case and surrounding blanks, as Windows does,
// and written exactly as given. Values are UTF-8 text.
class IniFile {
public:
    // Reads the file when it exists; a missing file is empty.
    explicit IniFile(QString path);

    const QString& Path() const { return path_; }

    QString ReadString(const QString& section, const QString& key, const QString& fallback) const;
    // A missing value or one that is not an integer gives the fallback.
    int ReadInteger(const QString& section, const QString& key, int fallback) const;
    bool ReadBool(const QString& section, const QString& key, bool fallback) const;

    // Replaces the value of an existing key in place, or appends the key to its
    // section, or appends the section to the file; nothing else changes.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    bool SectionExists(const QString& section) const;
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;

    // Writes the whole file through a temporary file beside it, then renames it.
    // Throws std::runtime_error naming the path and the reason.
    void Save() const;

    // The text the file would hold.
    QByteArray Contents() const;

private:
    struct Line {
        QString text;
    };

    qsizetype FindSection(const QString& section) const;
    qsizetype FindKey(qsizetype sectionLine, const QString& key) const;

    QString path_;
    std::vector<Line> lines_;
    QString lineEnd_ = QStringLiteral("\r\n");
    bool bom_ = false;
    bool endsWithNewline_ = true;
};

// Parses an integer as the settings files have always been read: optional blanks
// and sign, decimal digits, or hexadecimal after "$" or "0x". False when the text
// is not one whole integer in range.
bool ParseIniInteger(const QString& text, int& value);

} // namespace vantry::core
