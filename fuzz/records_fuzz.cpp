// Feeds arbitrary bytes to every list-file loader: a load either succeeds or
// reports RecordFileError and leaves the working tables as they were.
#include "core/records/record_file_error.h"
#include "core/records/record_table_model.h"
#include "core/records/vantry_data.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <functional>

using namespace vantry::core;

namespace {

// One static instance outlives every run, so the temporary folder, the data object and its seeded
// rows persist between inputs; each run only rewrites the input file.
struct Target {
    QTemporaryDir dir;
    TVantryData data;
    // Declared after dir because members are initialised in declaration order; moving it above dir
    // would call filePath on a QTemporaryDir not yet constructed.
    QString path = dir.filePath(QStringLiteral("input.lst"));

    Target()
    {
        // One file row and one folder row are added before any load, so the tables are not empty
        // when a failed load is checked for leaving them unchanged.
        data.AddFileToDB({ dir.path(), QStringLiteral("File in folder"), QStringLiteral("FUZZ-1") });
        data.AddFolderToDB(dir.path());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static Target target;
    {
        QFile file(target.path);
        // Aborting turns a failure to write the input into a crash, rather than letting the
        // loaders read whatever the previous run left in the file.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(bytes), static_cast<qint64>(size));
    }
    TVantryData& data = target.data;
    const std::function<void()> loads[] = {
        [&] { data.LoadProcessData(target.path, QStringLiteral("FUZZ-1")); },
        [&] { data.LoadFileList(target.path, QStringLiteral("FUZZ-1")); },
        [&] { data.LoadProcessInfo(target.path); },
    };
    for (const auto& load : loads) {
        // Counts are taken again before each loader. A loader that throws must leave both tables
        // at these sizes, while a loader that succeeds may change them for the next loader's
        // check.
        const int processes = data.RowCount(RecordTable::ProcessDataSet);
        const int files = data.RowCount(RecordTable::FilesDataSet);
        try {
            load();
        } catch (const RecordFileError&) {
            if (data.RowCount(RecordTable::ProcessDataSet) != processes
                || data.RowCount(RecordTable::FilesDataSet) != files)
                std::abort();
        }
    }
    // Whatever was loaded can be read back through the grid model.
    auto& model = *data.ProcessDataSource();
    // At most 8 rows are read, each across every column, so large loaded tables do not slow each
    // run.
    for (int row = 0; row < model.rowCount() && row < 8; ++row) {
        for (int column = 0; column < model.columnCount(); ++column)
            (void)model.data(model.index(row, column));
    }
    return 0;
}
