#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace vantry::core {

// How the name field of the file manager dialog behaves for a purpose.
enum class NameFieldRule {
    ReadOnly, // filled only by picking a file; its text stays
    Editable, // typed; its text stays unless a default name is given
    EditableEmptied, // typed, starts empty
    ReadOnlyEmptied, // picked, starts empty
};

// The list filter of purposes that take the caller's filter.
inline constexpr char16_t kCallersFilter[] = u"<SelectedFilter>";

// What one purpose number sets up; an empty optional leaves that element as the
// previous use of the dialog left it.
struct FileManagerPurpose {
    std::uint16_t Number;
    std::optional<QString> Caption;
    std::optional<QString> Filter;
    std::optional<QString> ProcessLabel;
    std::optional<QString> FileTypeLabel;
    NameFieldRule NameField;
    std::optional<QString> DefaultName;
};

// The purpose with that number, or nothing for numbers that set nothing up
// (0, 8 and above 24).
const FileManagerPurpose* FindFileManagerPurpose(std::uint16_t number);

} // namespace vantry::core
