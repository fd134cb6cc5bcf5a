#pragma once

#include "core/engine/process_engine.h"

namespace vantry::cli {

// Tells how a folder run went on standard error: the reasons of its failed files,
// then one line "N files done, M failed". A quiet run that failed nowhere says
// nothing. Returns the exit status: success when every file was done, failure
// when none was, and the partial status otherwise.
int ReportFolderRun(const core::FolderRunReport& report, bool quiet);

} // namespace vantry::cli
