/*
 * Maps file names to MIME type comments and caches them by the text after the first dot. The
 * constructor reads the globs2 lists and keeps each glob that is not a plain "*.ext" pattern; a
 * missing list, an unreadable file or a glob outside the simple syntax turns caching off. TypeName
 * asks MayMatchOtherPattern, which filters by length and first character before running
 * GlobMatches. Names that may match a kept glob go straight to QMimeDatabase. Other names are
 * looked up once per key and locale, under the mutex.
 */
#include "file_type_names.h"

#include <QFile>
#include <QStandardPaths>

namespace vantry::core {

namespace {

bool IsExtensionPattern(QStringView pattern)
{
    // A pattern such as "*.tar.gz" counts as an extension, because its rest has no glob
    // characters; "*.[ch]" does not.
    const QStringView rest = pattern.mid(2);
    return pattern.startsWith(QLatin1String("*.")) && !rest.contains(QLatin1Char('*'))
        && !rest.contains(QLatin1Char('?')) && !rest.contains(QLatin1Char('['));
}

// Whether a glob is written only with what GlobMatches understands: ASCII
// characters, "*", "?" and classes such as "[0-9]", "[1-9j]" or "[!a-c]".
bool IsSimpleGlob(QStringView pattern)
{
    // A class is skipped as a whole by moving i to its ']', so only a ']' outside a class is
    // rejected as stray. Example: "[0-9]*" passes and "a]b" fails.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c.unicode() >= 0x80 || c == QLatin1Char('\\') || c == QLatin1Char(']'))
            return false;
        if (c != QLatin1Char('['))
            continue;
        const qsizetype close = pattern.indexOf(QLatin1Char(']'), i + 1);
        // A class must be closed, hold at least one character and contain no nested '['.
        if (close < 0 || close == i + 1 || pattern.mid(i + 1, close - i - 1).contains(QLatin1Char('[')))
            return false;
        // "[!]" would leave a negated class with nothing in it.
        if (pattern[i + 1] == QLatin1Char('!') && close == i + 2)
            return false;
        i = close;
    }
    return true;
}

// The simple case folding of one unit, as caseless matching compares them.
char16_t Folded(QChar c)
{
    const char16_t unit = c.unicode();
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
    return c.toCaseFolded().unicode();
}

bool InClass(QStringView items, char16_t c)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        // "x-y" is read as a range only when a third item exists. Example: items "1-9j" give the
        // range 1..9 and then 'j'; in "a-" both characters are literal.
        if (i + 2 < items.size() && items[i + 1] == QLatin1Char('-')) {
            if (items[i].unicode() <= c && c <= items[i + 2].unicode())
                return true;
            i += 2;
        } else if (items[i].unicode() == c) {
            return true;
        }
    }
    return false;
}

// One character of the name against the class starting at pattern[at] ("[");
// any case of the character will do. Returns the index after the class, or -1.
qsizetype MatchClass(QStringView pattern, qsizetype at, QChar c)
{
    const qsizetype close = pattern.indexOf(QLatin1Char(']'), at + 1);
    // Both '!' and '^' negate; the items exclude the marker and the ']'.
    const bool negated = pattern[at + 1] == QLatin1Char('!') || pattern[at + 1] == QLatin1Char('^');
    const QStringView items = pattern.mid(at + 1 + (negated ? 1 : 0), close - at - 1 - (negated ? 1 : 0));
    bool found = false;
    // The glob was case-folded, so the name's character is tried as itself, folded, lowercased and
    // uppercased; the class "[a-z]" then matches 'Q'.
    for (const QChar variant : { c, QChar(Folded(c)), c.toLower(), c.toUpper() })
        found = found || InClass(items, variant.unicode());
    // It succeeds when the character was found in a plain class or missing from a negated one.
    return found != negated ? close + 1 : -1;
}

// Glob matching of a name against a case-folded glob that IsSimpleGlob accepts,
// without regard to case; a star matches any run of characters.
bool GlobMatches(QStringView pattern, QStringView name)
{
    // Backtracking remembers only the last star. On a mismatch that star takes one more name
    // character and matching resumes after it. Example: "a*c" against "abc" fails at 'b', then the
    // star takes 'b' and 'c' matches.
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starAt = -1;
    qsizetype starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starAt = p++;
            starName = n;
            continue;
        }
        qsizetype next = -1;
        if (p < pattern.size()) {
            if (pattern[p] == QLatin1Char('?'))
                next = p + 1;
            else if (pattern[p] == QLatin1Char('['))
                next = MatchClass(pattern, p, name[n]);
            else if (pattern[p].unicode() == Folded(name[n]))
                next = p + 1;
        }
        if (next >= 0) {
            p = next;
            ++n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "abc*" matches "abc".
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// The number of name characters a glob that IsSimpleGlob accepts matches
// outside its stars.
qsizetype CharacterCount(QStringView glob)
{
    // Each literal, each '?' and each whole class counts one. Example: "[0-9]*.so" counts 4.
    qsizetype count = 0;
    for (qsizetype i = 0; i < glob.size(); ++i) {
        if (glob[i] == QLatin1Char('*'))
            continue;
        if (glob[i] == QLatin1Char('['))
            i = glob.indexOf(QLatin1Char(']'), i + 1);
        ++count;
    }
    return count;
}

} // namespace

FileTypeNames::FileTypeNames()
{
    // The glob lists beside the database; QMimeType::globPatterns would parse a
    // file per type.
    const QStringList lists
        = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("mime/globs2"));
    // With no list found, caching starts off. Any failed open or unexpected line turns it off for
    // good and stops the reading.
    bool understood = !lists.isEmpty();
    for (const QString& path : lists) {
        QFile file(path);
        understood = understood && file.open(QIODevice::ReadOnly | QIODevice::Text);
        while (understood && !file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            // weight:type:glob[:flags]
            const QStringList fields = line.split(QLatin1Char(':'));
            // Only "weight:type:glob" with an optional flags field is accepted, and the glob must
            // be simple.
            understood = (fields.size() == 3 || fields.size() == 4) && IsSimpleGlob(fields[2]);
            if (understood && !IsExtensionPattern(fields[2])) {
                OtherPattern other;
                other.glob = fields[2].toCaseFolded();
                other.characters = CharacterCount(other.glob);
                other.starred = other.glob.contains(QLatin1Char('*'));
                // The last star at index 0 means a single leading star, as in "*~".
                other.onlyLeadingStar = other.glob.lastIndexOf(QLatin1Char('*')) == 0;
                otherPatterns_.push_back(std::move(other));
            }
        }
    }
    remembering_ = understood;
}

bool FileTypeNames::MayMatchOtherPattern(const QString& fileName) const
{
    for (const OtherPattern& pattern : otherPatterns_) {
        // A glob without a star needs exactly its character count, and a starred one needs at
        // least that many. Example: "Makefile.am" is tried only against 11-character names.
        if (pattern.starred ? pattern.characters > fileName.size() : pattern.characters != fileName.size())
            continue;
        const QChar first = pattern.glob[0];
        const bool literalFirst
            = first != QLatin1Char('*') && first != QLatin1Char('?') && first != QLatin1Char('[');
        // A literal first character must equal the name's folded first character.
        if (literalFirst && first.unicode() != Folded(fileName[0]))
            continue;
        // "*" and then single characters: they can only match the name's end.
        const bool matches = pattern.onlyLeadingStar
            ? GlobMatches(QStringView(pattern.glob).mid(1), QStringView(fileName).right(pattern.characters))
            : GlobMatches(pattern.glob, fileName);
        if (matches)
            return true;
    }
    return false;
}

QString FileTypeNames::TypeName(const QString& fileName)
{
    // Without the lists, or for a name that a kept glob may match, the database decides each time.
    if (!remembering_ || MayMatchOtherPattern(fileName))
        return LookUp(fileName);
    // Example: "photo.tar.gz" is cached under "tar.gz".
    const QString key = fileName.mid(fileName.indexOf(QLatin1Char('.')) + 1);
    const std::lock_guard lock(mutex_);
    // Comments are translated, so a change of the default locale empties the cache.
    if (const QLocale locale; locale != locale_) {
        names_.clear();
        locale_ = locale;
    }
    const auto found = names_.constFind(key);
    if (found != names_.constEnd())
        return found.value();
    // At 4096 entries the whole cache is dropped before the new one is added.
    if (names_.size() >= MaxNames)
        names_.clear();
    const QString name = LookUp(fileName);
    names_.insert(key, name);
    return name;
}

QString FileTypeNames::LookUp(const QString& fileName) const
{
    // The first matching type's comment, or empty text when nothing matches.
    const QList<QMimeType> types = database_.mimeTypesForFileName(fileName);
    return types.isEmpty() ? QString() : types.first().comment();
}

} // namespace vantry::core
