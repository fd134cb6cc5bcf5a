#include "sqlite_functions.h"

#include <QStringView>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <algorithm>

namespace vantry::core {

namespace {

// Code unit i of UTF-16le text that SQLite hands over at any address.
char16_t UnitAt(const unsigned char* text, int i)
{
    return static_cast<char16_t>(text[2 * i] | (text[2 * i + 1] << 8));
}

QStringView Units(const unsigned char* text, int from, int size, QVarLengthArray<char16_t, 256>& buffer)
{
    buffer.resize(size - from);
    for (int i = from; i < size; ++i)
        buffer[i - from] = UnitAt(text, i);
    return QStringView(buffer.constData(), buffer.size());
}

// Taking the texts as stored (UTF-16le, at any address) spares SQLite a copy of
// both for every comparison.
int CompareCaseInsensitive(void*, int leftBytes, const void* left, int rightBytes, const void* right)
{
    const auto* a = static_cast<const unsigned char*>(left);
    const auto* b = static_cast<const unsigned char*>(right);
    const int aSize = leftBytes / 2;
    const int bSize = rightBytes / 2;
    // Qt folds and compares unit by unit, and ASCII letters fold to lower case: the
    // common ASCII run is compared here, Qt takes over at the first other unit.
    const int common = std::min(aSize, bSize);
    int i = 0;
    for (; i < common; ++i) {
        const char16_t x = UnitAt(a, i);
        const char16_t y = UnitAt(b, i);
        if (x >= 0x80 || y >= 0x80)
            break;
        if (x == y)
            continue;
        const int foldedX = x >= u'A' && x <= u'Z' ? x + 32 : x;
        const int foldedY = y >= u'A' && y <= u'Z' ? y + 32 : y;
        if (foldedX != foldedY)
            return foldedX - foldedY;
    }
    QVarLengthArray<char16_t, 256> restA;
    QVarLengthArray<char16_t, 256> restB;
    return Units(a, i, aSize, restA).compare(Units(b, i, bSize, restB), Qt::CaseInsensitive);
}

} // namespace

bool RegisterRecordFunctions(sqlite3* db)
{
    return sqlite3_create_collation_v2(
               db, CaseInsensitiveCollation, SQLITE_UTF16LE, nullptr, &CompareCaseInsensitive, nullptr)
        == SQLITE_OK;
}

} // namespace vantry::core
