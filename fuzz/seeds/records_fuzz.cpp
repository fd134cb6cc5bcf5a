// Writes the inputs records_fuzz starts from into the folder given: one list file of
// each kind, saved by the records module itself, so the fuzzer begins inside SQLite
// files holding the right tables instead of searching for a database header.
#include "core/records/record_file_error.h"
#include "core/records/record_inputs.h"
#include "core/records/vantry_data.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace vantry::core;

namespace {

const QString kUserId = QStringLiteral("FUZZ-1"); // the identifier records_fuzz loads with

// Gives fixed answers for the cipher name, the hash name and every file's hash, so the saved
// records are the same whatever the sample files contain.
class FixedSources : public ProcessRecordSources {
public:
    QString CipherText() const override { return QStringLiteral("Rijndael"); }
    QString HashText() const override { return QStringLiteral("SHA256"); }
    QString FileHash(const QString&) const override
    {
        return QStringLiteral("00112233445566778899AABBCCDDEEFF");
    }
};

// True only when the file opened and every byte of bytes was written.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir work;
    const QString source = work.filePath(QStringLiteral("report.txt"));
    const QString target = work.filePath(QStringLiteral("report.enc"));
    // Creates the seed folder if it is missing. A failure there, an invalid temporary folder or an
    // unwritten sample file ends with status 1 before any record is built.
    if (!QDir().mkpath(folder) || !work.isValid() || !WriteFile(source, "plain text of the source\n")
        || !WriteFile(target, "cipher text of the target\n")) {
        std::fprintf(stderr, "cannot write into %s or a temporary folder\n", argv[1]);
        return 1;
    }

    // A RecordFileError thrown by any add or save below prints its message and ends with status 1.
    try {
        TVantryData data;
        ProcessRecordInput process;
        // The same input is added twice, first with kind 3 and then with kind 4, and both
        // additions must report success.
        process.kind = 3;
        process.sourcePath = source;
        process.targetPath = target;
        process.processStart = QDateTime(QDate(2024, 5, 17), QTime(9, 30, 0));
        // The end lies 1250 ms after the start, so the record has a duration that is not zero.
        process.processEnd = process.processStart.addMSecs(1250);
        process.userId = kUserId;
        const FixedSources sources;
        const bool encrypted = data.AddProcessInfoToDB(process, sources);
        process.kind = 4;
        if (!encrypted || !data.AddProcessInfoToDB(process, sources)) {
            std::fprintf(stderr, "the process records were not added\n");
            return 1;
        }
        // One file row carries a label and one has an empty label, next to a folder row, so the
        // saved file list holds all three forms.
        data.AddFileToDB({ source, QStringLiteral("File in folder"), kUserId });
        data.AddFileToDB({ target, QString(), kUserId });
        data.AddFolderToDB(work.path());

        // Writes one file per loader that records_fuzz calls: process data and the file list are
        // saved for kUserId, and process info is saved without a user.
        data.SaveProcessData(folder + QStringLiteral("/process_data.fpr"), kUserId);
        data.SaveFileList(folder + QStringLiteral("/file_list.flp"), kUserId);
        data.SaveProcessInfo(folder + QStringLiteral("/process_info.pir"));
    } catch (const RecordFileError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
