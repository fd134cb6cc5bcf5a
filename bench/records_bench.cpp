// The records module with a large process history: appending records, saving and
// loading a protected list, and sorting the grid by a text column.
#include "core/records/record_inputs.h"
#include "core/records/record_table_model.h"
#include "core/records/vantry_data.h"
#include "core/util/file_utils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace vantry::core;

namespace {

constexpr int Records = 100000;
constexpr int Files = 1000;
const QString User = QStringLiteral("BENCH-USER 0001");

class BenchSources : public ProcessRecordSources {
public:
    QString CipherText() const override { return QStringLiteral("Rijndael"); }
    QString HashText() const override { return QStringLiteral("SHA1"); }
    QString FileHash(const QString&) const override
    {
        return QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709");
    }
};

// Real files with names in no particular order, so sorting has work to do.
struct Workspace {
    QTemporaryDir dir;
    std::vector<QString> sources;
    QString target;

    Workspace()
    {
        const QByteArray bytes(4096, 'v');
        for (int i = 0; i < Files; ++i) {
            const QString name
                = QStringLiteral("%1-File.dat").arg((i * 7919) % 104729, 6, 10, QLatin1Char('0'));
            const QString path = dir.filePath(i % 3 ? name : name.toUpper());
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
            sources.push_back(path);
        }
        target = dir.filePath(QStringLiteral("target.bin"));
        QFile file(target);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
};

Workspace& Files_()
{
    static Workspace workspace;
    return workspace;
}

void Fill(TVantryData& data, int count)
{
    BenchSources sources;
    Workspace& ws = Files_();
    ProcessRecordInput input;
    input.kind = 3;
    input.targetPath = ws.target;
    input.userId = User;
    input.processStart = QDateTime::currentDateTime();
    input.processEnd = input.processStart.addMSecs(321);
    for (int i = 0; i < count; ++i) {
        input.sourcePath = ws.sources[static_cast<std::size_t>(i % Files)];
        data.AddProcessInfoToDB(input, sources);
    }
}

TVantryData& Filled()
{
    static std::unique_ptr<TVantryData> data = [] {
        auto d = std::make_unique<TVantryData>();
        Fill(*d, Records);
        return d;
    }();
    return *data;
}

QString ListPath()
{
    return Files_().dir.filePath(QStringLiteral("history.fpr"));
}

void BM_AppendProcessRecords(benchmark::State& state)
{
    Files_(); // the files exist before the clock runs
    for (auto _ : state) {
        TVantryData data;
        Fill(data, Records);
        benchmark::DoNotOptimize(data.RowCount(RecordTable::ProcessDataSet));
    }
    state.counters["records"] = Records;
}

void BM_SaveProtectedList(benchmark::State& state)
{
    TVantryData& data = Filled();
    for (auto _ : state)
        data.SaveProcessData(ListPath(), User);
    state.counters["MiB"] = static_cast<double>(QFile(ListPath()).size()) / (1024.0 * 1024.0);
}

void BM_LoadProtectedList(benchmark::State& state)
{
    TVantryData& data = Filled();
    if (!QFile::exists(ListPath()))
        data.SaveProcessData(ListPath(), User);
    TVantryData loaded;
    for (auto _ : state)
        loaded.LoadProcessData(ListPath(), User);
    state.counters["records"] = loaded.RowCount(RecordTable::ProcessDataSet);
}

// One title click on the Source File column and the first screen of rows.
void BM_SortGridByText(benchmark::State& state)
{
    TVantryData& data = Filled();
    RecordTableModel& model = *data.ProcessDataSource();
    int column = 0;
    while (model.FieldOf(column) != QLatin1String("SourceFile"))
        ++column;
    for (auto _ : state) {
        model.TitleClick(column);
        for (int row = 0; row < 50; ++row)
            benchmark::DoNotOptimize(model.data(model.index(row, column)));
    }
    state.counters["rows"] = model.rowCount();
}

// Scrolling to the end of the sorted grid: every batch fetched, the last rows read.
void BM_ScrollSortedGridToEnd(benchmark::State& state)
{
    TVantryData& data = Filled();
    RecordTableModel& model = *data.ProcessDataSource();
    data.SortProcessDataSet(QStringLiteral("SourceFile"), true);
    for (auto _ : state) {
        data.SortProcessDataSet(QStringLiteral("SourceFile"), true);
        while (model.canFetchMore({}))
            model.fetchMore({});
        for (int row = model.rowCount() - 50; row < model.rowCount(); ++row)
            benchmark::DoNotOptimize(model.data(model.index(row, 2)));
    }
}

// One more record while the grid shows the long history sorted by a text column,
// as each file of a folder run adds one.
void BM_AppendToSortedGrid(benchmark::State& state)
{
    TVantryData& data = Filled();
    RecordTableModel& model = *data.ProcessDataSource();
    data.SortProcessDataSet(QStringLiteral("SourceFile"), true);
    benchmark::DoNotOptimize(model.rowCount());
    BenchSources sources;
    ProcessRecordInput input;
    input.kind = 3;
    input.targetPath = Files_().target;
    input.userId = User;
    input.processStart = QDateTime::currentDateTime();
    input.processEnd = input.processStart;
    int i = 0;
    for (auto _ : state) {
        input.sourcePath = Files_().sources[static_cast<std::size_t>(++i % Files)];
        data.AddProcessInfoToDB(input, sources);
        benchmark::DoNotOptimize(model.rowCount());
    }
}

} // namespace

// The MIME database's type name of a file name never seen before: what each new
// name costs a record or a file-list row.
void BM_TypeNameOfANewName(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FileTypeName(QStringLiteral("/data/report-%1.txt").arg(++i)));
}

BENCHMARK(BM_AppendProcessRecords)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_TypeNameOfANewName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveProtectedList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadProtectedList)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortGridByText)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_AppendToSortedGrid)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_ScrollSortedGridToEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
