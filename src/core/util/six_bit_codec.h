#pragma once

#include <QString>

#include <array>

namespace vantry::core {

// The four pieces the main window assembles the codec table from: two when it is
// created, two during its first show. Identifiers made of these symbols become
// folder names, so every symbol is valid in file names on Linux and Windows, none
// is a space or a dot, and no two differ only in letter case.
inline const std::array<QString, 4> kCodecPieces = {
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
    QStringLiteral("0123456789"),
    QStringLiteral("-_+=!#$&@~^(){}[],;'`%"),
    QStringLiteral(u"\u00A2\u00A3\u00A4\u00A5\u00A7\u00A9\u00AE\u00B1\u00D7\u00F7"),
};

// The process-wide symbol table of the 6-bit codec.
class CodecTable {
public:
    static void Clear();
    static void Append(const QString& piece);
    static const QString& Symbols();
};

// Packs 8-bit code units into 6-bit symbols (three characters give four symbols).
// Throws std::invalid_argument for code units above 255, which have no symbols.
QString EncodeSixBit(const QString& text);

// Unpacks symbols into characters; a symbol outside the table ends decoding.
QString DecodeSixBit(const QString& symbols);

} // namespace vantry::core
