#pragma once

#include "core/engine/process_state.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vantry::cli {

enum class CryptCommand { Help, Encrypt, Decrypt, List, SelfTest, FileHash };

// The protection methods, numbered as the window's settings number them.
enum class CryptMethod : std::uint16_t {
    Standard = core::kStandardCipherMethod,
    Password = core::kPasswordMethod,
    KeyFile = core::kKeyFileMethod,
};

// What the command line asked for. The password is never among the arguments.
struct CryptOptions {
    CryptCommand command = CryptCommand::Help;
    CryptMethod method = CryptMethod::Standard;
    QString keyFile;
    QString cipher; // empty: the saved choice
    QString hash;
    QString passwordFile; // "-" is standard input
    bool passwordFromStdin = false;
    bool force = false;
    bool allowEmptyPassword = false;
    bool quiet = false;
    QStringList paths;
};

// Reads the arguments after the program name; on a mistake returns nothing and
// sets error to a one-line reason.
std::optional<CryptOptions> ParseCryptOptions(const QStringList& arguments, QString& error);

QString CryptUsage();

} // namespace vantry::cli
