#pragma once

#include "process_engine.h"

#include "core/util/atomic_file_writer.h"

// The state of a folder or package run, shared by the engine's files.
namespace vantry::core {

struct ProcessEngine::Run {
    // Taken when the run starts; the worker reads them while it goes through the
    // rows, the window thread only reads them.
    QList<FileRow> rows;
    QString shownFolder;
    RunOrigin origin = RunOrigin::Folder;
    std::uint16_t kind = 0;
    QString resultFolder;
    QString password;
    QString keyFilePath;
    WorkerJob job;
    QString cipherName;
    QString hashName;
    bool autoDelete = false;
    // Without automatic deletion no result is relied on before the run ends, so
    // they all reach the disk together then.
    bool deferFlush = false;
    // The worker's while it goes through the rows, then the final flush's.
    DeferredFlush unflushed;

    // The window thread's.
    qsizetype reached = 0; // rows the worker went through
    int processed = 0;
    int failed = 0;
    QStringList failures;
};

// How one row of a run went, handed from the worker to the window thread.
struct ProcessEngine::RowEnd {
    qsizetype index = 0;
    QString target;
    QString createdFolder; // made for this row
    StartOutcome outcome = StartOutcome::NothingToStart;
    WorkerInputs inputs;
    WorkerResult result;
    // Moments as milliseconds since the epoch: turning them into local times costs
    // a look at the time zone, left to the window thread.
    qint64 started = 0;
    qint64 ended = 0;
    bool cancelledDuring = false; // Cancel came while the file was in hand
    bool sourceKept = false; // automatic deletion found the result incomplete
    QString wipeFailure;
};

} // namespace vantry::core
