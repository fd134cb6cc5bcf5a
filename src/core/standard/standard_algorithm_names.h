#pragma once

#include <QString>

namespace vantry::core {

// Short, typeable names of the algorithms ("rijndael", "sha256"), by algorithm id;
// empty for an unknown id.
QString ShortAlgorithmName(int id);

// Finds an entry of the cipher or hash list by its display name, its short name
// (or a known alias such as "aes"), the algorithm's own name, or its position in
// the list. Names match without regard to case, blanks and punctuation. -1 when
// nothing matches.
int FindCipherPosition(const QString& name);
int FindHashPosition(const QString& name);

} // namespace vantry::core
