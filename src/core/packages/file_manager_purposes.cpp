/*
 * Holds the table of file manager purposes and looks a row up by its number. Each row gives the
 * number, the window caption, the list filter, the action label, the list heading, the name field
 * rule and the default name, and any column left empty keeps the dialog's earlier value. For
 * example, Setup with purpose 2 shows "Save file list", "*.flp" and the editable name
 * "Vantry_Package.flp"; a following Setup with 3 sets "*.pdf" and "Vantry_Report.pdf", but the
 * caption stays "Save file list". Number 8 has no row.
 */
#include "file_manager_purposes.h"

#include <array>

namespace vantry::core {

namespace {

using R = NameFieldRule;
// "-" in a row: the element keeps what the previous use left.
const std::nullopt_t keep = std::nullopt;
// For purposes 20 and 21 the default name is left unset like keep; the field starts empty through
// their Emptied name rules.
const std::nullopt_t empty = std::nullopt;

// Builds a QString from a UTF-16 literal, so the table rows stay short.
QString S(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// The placeholder filter text. Setup compares a row's filter against kCallersFilter and puts
// SelectedFilter in its place.
const QString callers = S(kCallersFilter);

// clang-format off
const std::array<FileManagerPurpose, 23> kPurposes = {{
    //No Window caption               List filter   Action label          List heading                     Name field          Default name
    { 1, S(u"Load file list"),        S(u"*.flp"),  S(u"Load file"),      S(u"Select text [*.flp] file"),  R::ReadOnly,        keep},
    { 2, S(u"Save file list"),        S(u"*.flp"),  S(u"Save file"),      keep,                            R::Editable,        S(u"Vantry_Package.flp")},
    { 3, keep,                        S(u"*.pdf"),  S(u"Save file"),      keep,                            R::Editable,        S(u"Vantry_Report.pdf")},
    { 4, keep,                        S(u"*.rtf"),  S(u"Save file"),      keep,                            R::Editable,        S(u"Vantry_Report.rtf")},
    { 5, keep,                        S(u"*.html"), S(u"Save file"),      keep,                            R::Editable,        S(u"Vantry_Report.html")},
    { 6, keep,                        S(u"*.rtf"),  S(u"Load file"),      S(u"Select RTF [*.rtf] file"),   R::ReadOnly,        keep},
    { 7, S(u"Vantry Archive"),        S(u"*.zip"),  S(u"Create archive"), S(u"ZIP archive [*.zip] file"),  R::Editable,        S(u"Vantry_Archive.zip")},
    { 9, S(u"Load source file"),      S(u"*.*"),    S(u"Select file"),    S(u"Select file"),               R::ReadOnly,        keep},
    {10, S(u"Load target file"),      S(u"*.*"),    S(u"Select file"),    S(u"Select file"),               R::ReadOnly,        keep},
    {11, S(u"Load file"),             S(u"*.*"),    S(u"Load file"),      S(u"Load file"),                 R::ReadOnly,        keep},
    {12, S(u"Save file"),             S(u"*.*"),    S(u"Save file"),      S(u"Save file"),                 R::Editable,        keep},
    {13, S(u"Load process info"),     S(u"*.pir"),  S(u"Load file"),      S(u"Load file"),                 R::ReadOnly,        keep},
    {14, S(u"Save process info"),     S(u"*.pir"),  S(u"Save file"),      S(u"Save file"),                 R::Editable,        S(u"Process_Info.pir")},
    {15, S(u"Select digital object"), S(u"*.*"),    S(u"Select file"),    S(u"Select file"),               R::ReadOnly,        keep},
    {16, keep,                        S(u"*.rtf"),  S(u"Load file"),      S(u"Select RTF [*.rtf] file"),   R::ReadOnly,        keep},
    {17, keep,                        S(u"*.rtf"),  S(u"Save file"),      keep,                            R::Editable,        S(u"Debug_Info.pir")},
    {18, keep,                        S(u"*.ini"),  S(u"Load settings"),  S(u"FTP settings [*.ini] file"), R::ReadOnly,        keep},
    {19, keep,                        S(u"*.ini"),  S(u"Save settings"),  keep,                            R::Editable,        S(u"FTPSettings.ini")},
    {20, keep,                        callers,      S(u"Save"),           keep,                            R::EditableEmptied, empty},
    {21, keep,                        callers,      S(u"Load"),           keep,                            R::ReadOnlyEmptied, empty},
    // The mail window: message files.
    {22, S(u"Load message"),          S(u"*.tvm"),  S(u"Load file"),      S(u"Tolvex message [*.tvm] file"), R::ReadOnly,      keep},
    {23, S(u"Load received message"), S(u"*.tvm"),  S(u"Load file"),      S(u"Tolvex message [*.tvm] file"), R::ReadOnly,      keep},
    {24, S(u"Save message"),          S(u"*.tvm"),  S(u"Save file"),      S(u"Tolvex message [*.tvm] file"), R::Editable,      S(u"Tolvex.tvm")},
}};
// clang-format on

} // namespace

// Returns a pointer into the static table, which stays valid for the whole run.
const FileManagerPurpose* FindFileManagerPurpose(std::uint16_t number)
{
    // This is a linear search over the rows, and the first row with the number wins.
    for (const FileManagerPurpose& purpose : kPurposes)
        if (purpose.Number == number)
            return &purpose;
    return nullptr;
}

} // namespace vantry::core
