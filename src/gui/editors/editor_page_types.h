#pragma once

#include "core/editors/editor_text.h"

#include <cstdint>

namespace vantry::gui {

// The file manager dialog's purposes for the editor's saves and loads.
inline constexpr std::uint16_t kEditorSavePurpose = 20;
inline constexpr std::uint16_t kEditorLoadPurpose = 21;

// What each tab of the web project editor is called and which files it takes.
struct EditorPageType {
    const char* caption;
    const char* filter;
    const char* extension;
};

inline constexpr EditorPageType kEditorPageTypes[core::kEditorPageCount] = {
    { "JS Sheet", "*.js", ".js" },
    { "CSS Sheet", "*.css", ".css" },
    { "HTML Sheet", "*.htm;*.html", ".htm" },
    { "Text Sheet", "*.txt", ".txt" },
};

} // namespace vantry::gui
