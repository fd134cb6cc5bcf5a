#pragma once

#include "core/records/record_inputs.h"
#include "core/records/record_tables.h"
#include "core/records/sqlite_connection.h"
#include "core/records/vantry_data.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace vantry::test {

// Cipher texts of a fixed choice, and a file hash that names the file.
class ReportSources : public core::ProcessRecordSources {
public:
    QString CipherText() const override { return QStringLiteral("Rijndael"); }
    QString HashText() const override { return QStringLiteral("SHA256"); }
    QString FileHash(const QString& path) const override
    {
        return QStringLiteral("H") + QFileInfo(path).fileName().toUpper() + QStringLiteral("9F2C");
    }
};

inline QString WriteReportFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

// Records real processes of small files below the folder: the first encrypts
// alpha.txt into alpha.enc, the second decrypts beta.enc into beta.txt.
inline void RecordTwoProcesses(core::TVantryData& data, const QString& folder)
{
    ReportSources sources;
    const QString in = folder + QStringLiteral("/in/");
    const QString out = folder + QStringLiteral("/out/");
    const struct {
        std::uint16_t kind;
        QString source;
        QString target;
        int size;
    } runs[] = { { 3, in + QStringLiteral("alpha.txt"), out + QStringLiteral("alpha.enc"), 100 },
        { 4, in + QStringLiteral("beta.enc"), out + QStringLiteral("beta.txt"), 2500 } };
    for (const auto& run : runs) {
        WriteReportFile(run.source, QByteArray(run.size, 'a'));
        WriteReportFile(run.target, QByteArray(run.size, 'z'));
        core::ProcessRecordInput input;
        input.kind = run.kind;
        input.sourcePath = run.source;
        input.targetPath = run.target;
        input.processStart = QDateTime(QDate(2026, 12, 13), QTime(10, 20, 30, 125));
        input.processEnd = input.processStart.addMSecs(1234);
        input.userId = QStringLiteral("USER-7");
        if (!data.AddProcessInfoToDB(input, sources))
            throw std::runtime_error("no process record");
    }
}

// Grows the history to count records, copies of the first with their own numbers and
// source names, and reads it back the way a process information file is read.
inline void GrowHistory(core::TVantryData& data, int count, const QString& scratchFolder)
{
    QStringList columns;
    for (const QString& field : core::ProcessTableDef().FieldNames()) {
        if (field == QStringLiteral("No"))
            columns << QStringLiteral("n.i");
        else if (field == QStringLiteral("SourceFile"))
            columns << QStringLiteral("\"SourceFile\" || '-' || n.i");
        else
            columns << core::QuoteIdentifier(field);
    }
    const int have = data.RowCount(core::RecordTable::ProcessDataSet);
    data.Connection().Execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < %2) INSERT INTO \"ProcessDataSet\" SELECT %3 FROM n, "
                       "\"ProcessDataSet\" WHERE \"No\" = 1")
            .arg(have + 1)
            .arg(count)
            .arg(columns.join(QStringLiteral(", "))));
    const QString pir = scratchFolder + QStringLiteral("/grown.pir");
    data.SaveProcessInfo(pir);
    data.LoadProcessInfo(pir);
}

} // namespace vantry::test
