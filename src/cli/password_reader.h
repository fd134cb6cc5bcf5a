#pragma once

#include <QString>

#include <optional>

namespace vantry::cli {

// Where the password comes from, never the command line. Each returns nothing and
// sets error when no password could be had.

// The first line of a file (its line end removed).
std::optional<QString> PasswordFromFile(const QString& path, QString& error);
// The first line of standard input.
std::optional<QString> PasswordFromStdin(QString& error);
// Asked on the controlling terminal without echo; twice, and both must agree, when
// confirm is set.
std::optional<QString> PasswordFromTerminal(bool confirm, QString& error);

} // namespace vantry::cli
