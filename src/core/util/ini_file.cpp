/*
 * Keeps an INI file as its raw lines and answers every read and write by scanning them, so
 * comments, blank lines and untouched entries pass through unchanged. The constructor records the
 * byte-order mark, the line ending and whether the file ended with a newline, and Contents
 * rebuilds the bytes from those facts and the lines. Lookups take the first matching section and,
 * within it, the first matching key before the next section line.
 */
#include "ini_file.h"

#include "atomic_file.h"

#include <QFile>

#include <climits>
#include <cstdint>
#include <stdexcept>

namespace vantry::core {

namespace {

// The name is the text between '[' and the first ']', untrimmed, and anything after ']' is
// ignored: "[ Main ] ; x" yields " Main ". A '[' with no ']' makes no section.
bool IsSectionLine(const QString& line, QString* name = nullptr)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name != nullptr)
        *name = trimmed.mid(1, close - 1);
    return true;
}

// Comment lines (';'), blank lines and lines opening with '[' are never keys. The key is the text
// before the first '=', so "a=b=c" gives key "a" and value "b=c".
bool IsKeyLine(const QString& line, QString* key = nullptr, QString* value = nullptr)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    if (key != nullptr)
        *key = line.left(eq).trimmed();
    if (value != nullptr) {
        QString v = line.mid(eq + 1).trimmed();
        // A value wrapped in one matching pair of double or single quotes loses that pair; a lone
        // quote or mixed quotes stay.
        if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) ||
                              (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}

bool SameName(const QString& a, const QString& b)
{
    // Trimming matters for section names, which IsSectionLine leaves untrimmed.
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

bool ParseIniInteger(const QString& text, int& value)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (t.mid(i, 1) == QLatin1String("$")) {
        base = 16;
        i += 1;
    } else if (t.mid(i, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) {
        base = 16;
        i += 2;
    }
    const QString digits = t.mid(i);
    if (digits.isEmpty())
        return false;
    bool ok = false;
    const qlonglong magnitude = digits.toLongLong(&ok, base);
    // A second sign after the first, as in "--5" or "-+5", is refused here.
    if (!ok || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        return false;
    const qlonglong signedValue = negative ? -magnitude : magnitude;
    if (base == 10 && (signedValue < INT_MIN || signedValue > INT_MAX))
        return false;
    if (base == 16 && magnitude > 0xFFFFFFFFLL)
        return false;
    // Masking to 32 bits lets hexadecimal fill the whole unsigned range: "$FFFFFFFF" gives -1, as
    // does "-$1", while decimal values come through unchanged.
    value = static_cast<int>(static_cast<std::uint32_t>(signedValue & 0xFFFFFFFF));
    return true;
}

IniFile::IniFile(QString path) : path_(std::move(path))
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray data = file.readAll();
    // The UTF-8 byte-order mark is stripped here and put back by Contents.
    if (data.startsWith("\xEF\xBB\xBF")) {
        bom_ = true;
        data.remove(0, 3);
    }
    if (data.isEmpty())
        return;
    // CRLF wins when it appears anywhere or when the file has no newline at all, so a one-line
    // file keeps the default.
    lineEnd_ = data.contains("\r\n") || !data.contains('\n') ? QStringLiteral("\r\n") : QStringLiteral("\n");
    endsWithNewline_ = data.endsWith('\n');
    const QString text = QString::fromUtf8(data);
    QStringList rows = text.split(QLatin1Char('\n'));
    // split leaves an empty last row after a final newline; dropping it keeps Contents from adding
    // an extra line. Example: "a\r\nb\r\n" gives rows "a" and "b".
    if (endsWithNewline_)
        rows.removeLast();
    for (QString& row : rows) {
        if (row.endsWith(QLatin1Char('\r')))
            row.chop(1);
        lines_.push_back({row});
    }
}

qsizetype IniFile::FindSection(const QString& section) const
{
    QString name;
    for (qsizetype i = 0; i < static_cast<qsizetype>(lines_.size()); ++i)
        if (IsSectionLine(lines_[i].text, &name) && SameName(name, section))
            return i;
    return -1;
}

qsizetype IniFile::FindKey(qsizetype sectionLine, const QString& key) const
{
    QString name;
    // Scanning stops at the next real section line, so a key in a later section never matches.
    for (qsizetype i = sectionLine + 1; i < static_cast<qsizetype>(lines_.size()); ++i) {
        if (IsSectionLine(lines_[i].text))
            break;
        if (IsKeyLine(lines_[i].text, &name) && SameName(name, key))
            return i;
    }
    return -1;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& fallback) const
{
    const qsizetype s = FindSection(section);
    if (s < 0)
        return fallback;
    const qsizetype k = FindKey(s, key);
    if (k < 0)
        return fallback;
    QString value;
    IsKeyLine(lines_[k].text, nullptr, &value);
    return value;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int fallback) const
{
    int value = fallback;
    // A missing key yields an empty string, which ParseIniInteger rejects, so the fallback comes
    // back.
    if (!ParseIniInteger(ReadString(section, key, QString()), value))
        return fallback;
    return value;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool fallback) const
{
    // Any non-zero integer reads as true; words such as "true" are not integers and give the
    // fallback.
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString line = key + QLatin1Char('=') + value;
    const qsizetype s = FindSection(section);
    if (s < 0) {
        // A new section and its key go to the end of the file, spelled as the caller gave them.
        lines_.push_back({QLatin1Char('[') + section + QLatin1Char(']')});
        lines_.push_back({line});
        return;
    }
    const qsizetype k = FindKey(s, key);
    if (k >= 0) {
        QString existingKey;
        IsKeyLine(lines_[k].text, &existingKey);
        // The key keeps the spelling found in the file and only the value changes; quotes around
        // the old value are not carried over.
        lines_[k].text = existingKey + QLatin1Char('=') + value;
        return;
    }
    // After the section's last non-blank line, so blank separators stay below it.
    qsizetype insertAt = s + 1;
    // Comment lines count as non-blank, so the new key lands after a trailing comment of the
    // section.
    for (qsizetype i = s + 1; i < static_cast<qsizetype>(lines_.size()); ++i) {
        if (IsSectionLine(lines_[i].text))
            break;
        if (!lines_[i].text.trimmed().isEmpty())
            insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + insertAt, {line});
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::SectionExists(const QString& section) const { return FindSection(section) >= 0; }

QStringList IniFile::Sections() const
{
    QStringList names;
    QString name;
    for (const Line& line : lines_)
        if (IsSectionLine(line.text, &name))
            names << name;
    return names;
}

QStringList IniFile::Keys(const QString& section) const
{
    QStringList names;
    const qsizetype s = FindSection(section);
    if (s < 0)
        return names;
    QString name;
    for (qsizetype i = s + 1; i < static_cast<qsizetype>(lines_.size()); ++i) {
        if (IsSectionLine(lines_[i].text))
            break;
        if (IsKeyLine(lines_[i].text, &name))
            names << name;
    }
    return names;
}

QByteArray IniFile::Contents() const
{
    QString text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        text += lines_[i].text;
        // A line end goes between lines, and after the last only when the loaded file ended with
        // one, so "a\nb" comes back without a final newline.
        if (i + 1 < lines_.size() || endsWithNewline_)
            text += lineEnd_;
    }
    QByteArray data = text.toUtf8();
    if (bom_)
        data.prepend("\xEF\xBB\xBF");
    return data;
}

void IniFile::Save() const { WriteFileAtomically(path_, Contents()); }

} // namespace vantry::core
