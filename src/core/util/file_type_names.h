#pragma once

#include <QHash>
#include <QLocale>
#include <QMimeDatabase>
#include <QString>
#include <QStringList>

#include <mutex>
#include <vector>

namespace vantry::core {

// The MIME database's type names of file names, remembered by the part of the
// name after its first dot. Nearly every glob of the database is a "*.ext"
// pattern, whose match depends on that part alone; names that any other pattern
// may match ("Makefile.am", "README.txt", "libz.so.1", "notes~") are looked up
// whole every time, and so is every name when the database's glob lists cannot
// be read. Comments are translated, so what is remembered holds for one default
// locale. Safe to use from any thread.
class FileTypeNames {
public:
    FileTypeNames();

    // The comment of the first type matching the file name (no folders), empty
    // when none does.
    QString TypeName(const QString& fileName);

private:
    static constexpr qsizetype MaxNames = 4096;

    // A case-folded glob other than "*.ext", with what rejects most names at once.
    struct OtherPattern {
        QString glob;
        qsizetype characters = 0; // characters matched outside stars
        bool starred = false;
        bool onlyLeadingStar = false;
    };

    bool MayMatchOtherPattern(const QString& fileName) const;
    QString LookUp(const QString& fileName) const;

    const QMimeDatabase database_;
    bool remembering_ = false;
    std::vector<OtherPattern> otherPatterns_;
    std::mutex mutex_;
    QLocale locale_;
    QHash<QString, QString> names_;
};

} // namespace vantry::core
