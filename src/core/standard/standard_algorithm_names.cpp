/*
 * Maps typed names to positions in the cipher and hash catalogues. kShortNames gives algorithm ids
 * a short name and blank-separated aliases. FindPosition compares a folded query against each
 * entry's display name, short name, aliases and the name its algorithm object reports. A query
 * that parses as a number is taken as a position instead. The two public finders differ only in
 * the catalogue and the entry type they pass.
 */
#include "standard_algorithm_names.h"

#include "crypto/registry/algorithm_catalogue.h"

#include <QStringList>

#include <memory>

namespace vantry::core {

namespace {

struct ShortName {
    int id;
    const char* name;
    const char* aliases; // separated by blanks
};

// Entries are found by id, not by order. An id not listed here has no short name and no aliases.
constexpr ShortName kShortNames[] = {
    { 9, "rijndael", "aes" },
    { 5, "blowfish", "" },
    { 7, "cast128", "cast5" },
    { 23, "des", "" },
    { 20, "ice", "" },
    { 22, "ice2", "" },
    { 1, "rc2", "" },
    { 19, "rc4", "arcfour" },
    { 26, "serpent", "" },
    { 21, "thinice", "" },
    { 25, "tea", "" },
    { 24, "3des", "tripledes" },
    { 6, "twofish", "" },
    { 14, "haval", "" },
    { 17, "md4", "" },
    { 16, "md5", "" },
    { 27, "ripemd128", "" },
    { 10, "ripemd160", "" },
    { 2, "sha1", "" },
    { 28, "sha256", "" },
    { 29, "sha384", "" },
    { 30, "sha512", "" },
    { 18, "tiger", "" },
};

// Letters and digits only, in lower case: "SHA-256" and "sha256" are one name.
QString Folded(const QString& text)
{
    // Example: "SHA-256" and "sha 256" both fold to "sha256".
    QString out;
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            out += c.toLower();
    return out;
}

template <class Entry, class Create>
int FindPosition(std::span<const Entry> entries, const QString& name, Create algorithmName)
{
    const QString wanted = Folded(name);
    // A query with no letters or digits, such as "-", matches nothing.
    if (wanted.isEmpty())
        return -1;
    bool isNumber = false;
    // A number is always a position and never a name. "0" selects the first entry, and an
    // out-of-range number gives -1 without names being tried.
    const int position = name.trimmed().toInt(&isNumber);
    if (isNumber)
        return position >= 0 && position < static_cast<int>(entries.size()) ? position : -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        // For an id missing from kShortNames the short name is empty. It folds to empty and so
        // never equals the non-empty query.
        QStringList names { QString::fromUtf16(
                                entry.displayName.data(), static_cast<qsizetype>(entry.displayName.size())),
            ShortAlgorithmName(entry.id), algorithmName(entry) };
        for (const ShortName& known : kShortNames)
            if (known.id == entry.id)
                names += QString::fromLatin1(known.aliases).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // The first entry in catalogue order with any matching candidate wins.
        for (const QString& candidate : names)
            if (Folded(candidate) == wanted)
                return static_cast<int>(i);
    }
    return -1;
}

QString FromU16(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString ShortAlgorithmName(int id)
{
    for (const ShortName& known : kShortNames)
        if (known.id == id)
            return QString::fromLatin1(known.name);
    return {};
}

int FindCipherPosition(const QString& name)
{
    return FindPosition(crypto::CipherCatalogue(), name,
        [](const crypto::CipherEntry& entry) { return FromU16(entry.create()->GetAlgorithm()); });
}

int FindHashPosition(const QString& name)
{
    return FindPosition(crypto::HashCatalogue(), name,
        [](const crypto::HashEntry& entry) { return FromU16(entry.create()->GetAlgorithm()); });
}

} // namespace vantry::core
