#pragma once

#include <QString>

namespace vantry::core {

enum class ShiftDirection { Forward, Backward };

// The keyed character shift of protected lists and mail texts: code unit i
// (counted from 1) moves by key unit (i mod m) + 1 (counted from 1), modulo 65536.
// The length never changes; an empty key leaves the text as it is.
QString ShiftText(const QString& text, const QString& key, ShiftDirection direction);

} // namespace vantry::core
