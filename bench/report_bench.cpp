// The report of a long process history: preparing it and writing it as PDF, HTML
// and RTF, in seconds each, and the peak memory of the whole run.
// Goals: PDF < 5 s, HTML and RTF < 2 s each, peak memory < 500 MiB.
//
//   report_bench [records] [folder]   (10000 records by default; the files are kept in
//                                      the folder when one is given)

#include "../tests/core/report/report_test_data.h"

#include "core/report/report_content.h"
#include "core/report/report_exports.h"
#include "core/report/report_layout.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace vantry;

namespace {

double PeakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double CpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Wall-clock seconds of the work, and the processor seconds it took: on a busy
// machine the second tells more.
struct Timing {
    double wall;
    double cpu;
};

template <typename Work> Timing Seconds(Work work)
{
    QElapsedTimer timer;
    const double cpu = CpuSeconds();
    timer.start();
    work();
    return { static_cast<double>(timer.nsecsElapsed()) / 1e9, CpuSeconds() - cpu };
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 10000;

    QTemporaryDir dir;
    core::TVantryData data;
    test::RecordTwoProcesses(data, dir.path());
    test::GrowHistory(data, records, dir.path());
    std::printf("records                 %d\n", data.RowCount(core::RecordTable::ProcessDataSet));
    std::printf("peak memory before      %.1f MiB\n", PeakMiB());

    core::ReportLayout layout;
    const Timing prepare = Seconds([&] {
        layout.Prepare(core::ProcessReportContent(data));
        layout.LayoutAll();
    });
    std::printf("prepare                 %.3f s, cpu %.3f s (%d pages)\n", prepare.wall, prepare.cpu,
        layout.PageCount());

    const struct {
        const char* name;
        void (*write)(core::ReportLayout&, const QString&);
        const char* file;
    } exports[] = { { "PDF", &core::ExportReportToPdf, "r.pdf" },
        { "HTML", &core::ExportReportToHtml, "r.html" }, { "RTF", &core::ExportReportToRtf, "r.rtf" } };
    for (const auto& e : exports) {
        const QString path = (argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.path()) + QLatin1Char('/')
            + QString::fromLatin1(e.file);
        const Timing t = Seconds([&] { e.write(layout, path); });
        std::printf("export %-4s             %.3f s, cpu %.3f s (%.1f MiB file)\n", e.name, t.wall, t.cpu,
            static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0));
    }
    std::printf("peak memory             %.1f MiB\n", PeakMiB());
    return 0;
}
