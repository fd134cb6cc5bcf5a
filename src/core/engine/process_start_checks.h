#pragma once

#include "process_engine.h"

// What the engine checks and does around one file, on whichever thread handles
// it: the start checks, the result folder of a kind, and the guarded wiping of a
// source behind its result.
namespace vantry::core {

QString ResultFolderOf(const ProcessState& state, std::uint16_t kind);

// One file under two names (hard links too) when both exist, else the same path
// once cleaned.
bool SamePath(const QString& a, const QString& b);

// The checks of a start that need no window.
ProcessEngine::StartOutcome CheckStart(std::uint16_t kind, const QString& source, const QString& target,
    const QString& keyFile, const QString& password);

// Automatic deletion behind a result: only a complete result lets the source go,
// and only once it is on disk. Empty when the source was wiped or kept; kept
// tells which.
QString WipeBehindResult(const WorkerInputs& inputs, const WorkerResult& result, bool& kept);

} // namespace vantry::core
