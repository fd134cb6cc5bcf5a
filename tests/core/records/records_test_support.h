#pragma once

#include "core/records/record_inputs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <QVariant>

#include <ostream>

// Readable values in failure messages, streamed piece by piece: joining
// std::strings here trips a false -Wrestrict of GCC 12 at -O3 inside the
// library's operator+.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant& value, std::ostream* out)
{
    if (value.isValid())
        PrintTo(value.toString(), out);
    else
        *out << "<null>";
}

namespace vantry::core::testing {

// Every value as its text: after a round trip through a protected list an empty
// text field is an empty text, whether it was empty or null before.
inline QList<QStringList> AsTexts(const QList<QVariantList>& rows)
{
    QList<QStringList> texts;
    for (const QVariantList& row : rows) {
        QStringList line;
        for (const QVariant& value : row)
            line << value.toString();
        texts << line;
    }
    return texts;
}

// Fixed cipher texts, and a file hash that shows which path it was asked for.
class FixedSources : public ProcessRecordSources {
public:
    QString CipherText() const override { return QStringLiteral("Rijndael"); }
    QString HashText() const override { return QStringLiteral("SHA1"); }
    QString FileHash(const QString& path) const override { return QStringLiteral("hash of ") + path; }
};

inline QString WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace vantry::core::testing
