// Receiving marked messages from a local POP3 server: messages per second, and
// the peak memory of the process beside the bytes the store keeps in memory. Needs the
// servers of tests/support/mail_servers; bench/mail_receive_bench.sh starts them,
// fills the mailboxes, runs this once per mailbox and compares with curl.
//
//   VANTRY_MAIL_SERVERS=<folder> mail_receive_bench --benchmark_filter=User2
#include "core/mail/public_mail.h"
#include "core/util/six_bit_codec.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace vantry::core;

namespace {

QMap<QString, QString> ServerFacts()
{
    QMap<QString, QString> facts;
    QFile file(qEnvironmentVariable("VANTRY_MAIL_SERVERS") + QStringLiteral("/servers.env"));
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                facts.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
    }
    return facts;
}

double PeakRssMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void ReceiveMailbox(benchmark::State& state, int user)
{
    const QMap<QString, QString> facts = ServerFacts();
    if (!facts.contains(QStringLiteral("pop3_port"))) {
        state.SkipWithError("VANTRY_MAIL_SERVERS names no running servers");
        return;
    }
    CodecTable::Clear();
    for (const QString& piece : kCodecPieces)
        CodecTable::Append(piece);
    const MailAccount account { facts.value(QStringLiteral("user%1").arg(user)),
        facts.value(QStringLiteral("password%1").arg(user)) };
    qint64 stored = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto base = std::make_unique<QTemporaryDir>();
        auto mail = std::make_unique<TPublicMail>(
            base->path(), QStringLiteral("BENCH - 0001"), [&] { return account; });
        mail->Settings.POPServer = QStringLiteral("127.0.0.1");
        mail->Settings.POPPort = static_cast<quint16>(facts.value(QStringLiteral("pop3_port")).toUInt());
        mail->Settings.ExtraCAFile = facts.value(QStringLiteral("ca_file"));
        mail->InitMailDatabase();
        state.ResumeTiming();
        const ReceiveOutcome outcome = mail->ReceiveMail(MailOptions {});
        state.PauseTiming();
        if (!outcome.error.isEmpty())
            state.SkipWithError(outcome.error.toStdString().c_str());
        stored = outcome.stored;
        bytes = 0;
        // The store keeps every message whole and its text as UTF-16.
        for (const MailRecord& record : mail->ReceiveMessages.Rows())
            bytes += record.Message.size() + record.Body.size() * 2;
        mail.reset();
        base.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * stored);
    state.counters["messages"] = static_cast<double>(stored);
    // What the process needs beyond the records it keeps: flat in the number of
    // messages when receiving holds nothing per message but the records.
    const double storedMiB = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["peak_rss_MiB"] = PeakRssMiB();
    state.counters["stored_MiB"] = storedMiB;
    state.counters["rss_beyond_store_MiB"] = PeakRssMiB() - storedMiB;
}

void User1(benchmark::State& state)
{
    ReceiveMailbox(state, 1);
}
void User2(benchmark::State& state)
{
    ReceiveMailbox(state, 2);
}

BENCHMARK(User1)
    ->Name("ReceiveMarkedMessages/User1")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(User2)
    ->Name("ReceiveMarkedMessages/User2")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
