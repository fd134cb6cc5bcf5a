#pragma once

namespace vantry::core {
class ProcessEngine;
struct ProcessState;
class TVantryData;
} // namespace vantry::core

namespace vantry::gui {

class TInformationForm;
class TLocalFile;
class TStandardEncriptingForm;
class TSystemSettingsForm;

// The windows and modules the main window and the windows it opens work with;
// all live for the run.
struct MainWindowParts {
    core::ProcessState& state;
    core::TVantryData& data;
    core::ProcessEngine& engine;
    TSystemSettingsForm& settings;
    TStandardEncriptingForm& standard;
    TLocalFile& fileManager;
    TInformationForm& information;
};

} // namespace vantry::gui
