#pragma once

#include "folder_plan.h"
#include "transform_job.h"

#include "core/engine/process_engine.h"

namespace vantry::cli {

// Runs the plan through the core's process engine, as the window's folder
// process does: the rows one after the other on the engine's worker, each result
// whole or absent, a failed file noted and passed over, and the results flushed
// to disk together at the end. A progress bar follows the run on a terminal
// unless the job is quiet.
core::FolderRunReport RunFolderPlan(const TransformJob& job, const FolderPlan& plan);

} // namespace vantry::cli
