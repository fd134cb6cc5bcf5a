/*
 * Turns the command-line arguments, decoded with the local 8-bit encoding, into options and runs
 * one command. A parse failure prints the error and a help hint and exits with the usage status,
 * and a std::exception thrown by the command becomes the failure status.
 */
#include "crypt_options.h"
#include "crypt_tool.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    // The process engine of folder runs hands each file's end back through Qt's
    // event loop.
    QCoreApplication application(argc, argv);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    const std::optional<vantry::cli::CryptOptions> options = vantry::cli::ParseCryptOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "vantry-crypt: %s\n%s", error.toUtf8().constData(),
            "Try 'vantry-crypt --help' for more information.\n");
        return vantry::cli::kExitUsage;
    }
    try {
        return vantry::cli::RunCryptCommand(*options);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "vantry-crypt: %s\n", failure.what());
        return vantry::cli::kExitFailure;
    }
}
