/*
 * Turns the tool's argument list into a CryptOptions value or a one-line error. ParseCryptOptions
 * walks the arguments once: the first bare word is looked up in kCommands, later bare words become
 * paths, and options are matched by their short or long name, with long names also accepting
 * "--name=value". After the walk, checks run in a fixed order: help overrides everything, then a
 * command must exist, then the path count must fit the command's row, then options the command
 * cannot use are refused, then MethodMismatch applies the method's own rules, and last the
 * password source is settled. CryptUsage returns the help text.
 */
#include "crypt_options.h"

namespace vantry::cli {

namespace {

// One row of the command table: the word typed, the command it selects and how many paths it
// accepts, where a maxPaths of -1 means no upper limit.
struct CommandName {
    const char* name;
    CryptCommand command;
    int minPaths;
    int maxPaths;
};

// The lookup scans every row without stopping, and since the names differ at most one matches. The
// file-hash row (1, -1) takes one or more paths; list, selftest and help take none.
constexpr CommandName kCommands[] = {
    { "encrypt", CryptCommand::Encrypt, 2, 2 },
    { "decrypt", CryptCommand::Decrypt, 2, 2 },
    { "list", CryptCommand::List, 0, 0 },
    { "selftest", CryptCommand::SelfTest, 0, 0 },
    { "file-hash", CryptCommand::FileHash, 1, -1 },
    { "help", CryptCommand::Help, 0, 0 },
};

struct MethodName {
    const char* name;
    CryptMethod method;
};

// The names accepted by --method. Matching is exact and case-sensitive, so "Standard" is refused
// as an unknown method.
constexpr MethodName kMethods[] = {
    { "standard", CryptMethod::Standard },
    { "password", CryptMethod::Password },
    { "keyfile", CryptMethod::KeyFile },
};

// Only encrypt and decrypt accept a method, key file or password. For every other command the
// parser checks that these options are absent.
bool TakesPassword(CryptCommand command)
{
    return command == CryptCommand::Encrypt || command == CryptCommand::Decrypt;
}

// A linear search of kMethods. An empty result lets the caller name the unknown value in its
// error.
std::optional<CryptMethod> MethodNamed(const QString& name)
{
    for (const MethodName& known : kMethods)
        if (name == QLatin1String(known.name))
            return known.method;
    return std::nullopt;
}

// What each method takes besides the paths; empty when the options fit it.
QString MethodMismatch(const CryptOptions& options, bool cipherGiven)
{
    // Either password source counts as given. --allow-empty-password is tested on its own, since
    // it names no source.
    const bool passwordGiven = !options.passwordFile.isEmpty() || options.passwordFromStdin;
    switch (options.method) {
    // Standard accepts a cipher, a hash, a password and allowEmptyPassword; only a key file is
    // refused.
    case CryptMethod::Standard:
        if (!options.keyFile.isEmpty())
            return QStringLiteral("--key-file is for --method keyfile");
        break;
    case CryptMethod::Password:
        // Tests cipherGiven rather than options.cipher, so an explicit empty "--cipher=" still
        // counts as given and is refused.
        if (cipherGiven || !options.hash.isEmpty())
            return QStringLiteral("--cipher and --hash are for --method standard");
        if (!options.keyFile.isEmpty())
            return QStringLiteral("--key-file is for --method keyfile");
        if (options.allowEmptyPassword)
            return QStringLiteral("--method password never accepts an empty password");
        break;
    case CryptMethod::KeyFile:
        if (cipherGiven || !options.hash.isEmpty())
            return QStringLiteral("--cipher and --hash are for --method standard");
        // For keyfile the key file is required and every password option is refused; for example
        // "-m keyfile -k k.bin --password-stdin" returns the last message.
        if (options.keyFile.isEmpty())
            return QStringLiteral("--method keyfile needs --key-file");
        if (passwordGiven || options.allowEmptyPassword)
            return QStringLiteral("--method keyfile takes no password");
        break;
    }
    // An empty string means the options fit the method; the caller treats any non-empty result as
    // the error.
    return {};
}

} // namespace

std::optional<CryptOptions> ParseCryptOptions(const QStringList& arguments, QString& error)
{
    CryptOptions options;
    const CommandName* command = nullptr;
    // Set by "--". From then on every argument, even one that starts with '-', is taken as the
    // command word or a path.
    bool onlyPaths = false;
    // Tracked apart from the value so that an empty --cipher is still seen as given.
    bool cipherGiven = false;
    // Needed because Standard is also the default, so options.method cannot tell an explicit
    // "--method standard" from no option at all.
    bool methodGiven = false;
    bool helpAsked = false;

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" counts as a word, not as an option, so it can be given as a path. Options may
        // come before the command, because they never set the command.
        if (onlyPaths || argument == QLatin1String("-") || !argument.startsWith(QLatin1Char('-'))) {
            // The first word must be a command; for example "a.txt b.txt" fails here with unknown
            // command 'a.txt'.
            if (command == nullptr) {
                for (const CommandName& known : kCommands)
                    if (argument == QLatin1String(known.name))
                        command = &known;
                if (command == nullptr) {
                    error = QStringLiteral("unknown command '%1'").arg(argument);
                    return std::nullopt;
                }
                options.command = command->command;
            } else {
                // Every later word is a path. The paths are counted against the command's limits
                // only after the loop.
                options.paths << argument;
            }
            continue;
        }
        if (argument == QLatin1String("--")) {
            onlyPaths = true;
            continue;
        }

        QString name = argument;
        std::optional<QString> value;
        // Only arguments starting with "--" are split at '='. A short form such as "-c=x" keeps
        // the whole text as its name and therefore fails as an unknown option.
        if (const qsizetype eq = argument.indexOf(QLatin1Char('='));
            argument.startsWith(QLatin1String("--")) && eq > 0) {
            name = argument.left(eq);
            value = argument.mid(eq + 1);
        }
        // Returns the inline value if there is one; otherwise it consumes the next argument by
        // advancing i, even when that argument starts with '-'. At the end of the list it sets
        // error and returns nothing.
        auto takeValue = [&]() -> std::optional<QString> {
            if (value)
                return value;
            if (i + 1 < arguments.size())
                return arguments[++i];
            error = QStringLiteral("option %1 needs a value").arg(name);
            return std::nullopt;
        };
        // A flag refuses an inline value such as "--force=yes". Giving the same flag twice just
        // sets it again.
        auto flag = [&](bool& target) {
            if (value) {
                error = QStringLiteral("option %1 takes no value").arg(name);
                return false;
            }
            target = true;
            return true;
        };

        if (name == QLatin1String("-c") || name == QLatin1String("--cipher")) {
            const auto v = takeValue();
            if (!v)
                return std::nullopt;
            options.cipher = *v;
            cipherGiven = true;
        } else if (name == QLatin1String("-m") || name == QLatin1String("--method")) {
            const auto v = takeValue();
            if (!v)
                return std::nullopt;
            const std::optional<CryptMethod> method = MethodNamed(*v);
            if (!method) {
                error = QStringLiteral("unknown method '%1': standard, password or keyfile").arg(*v);
                return std::nullopt;
            }
            options.method = *method;
            methodGiven = true;
        } else if (name == QLatin1String("-k") || name == QLatin1String("--key-file")) {
            const auto v = takeValue();
            if (!v)
                return std::nullopt;
            // An empty key file name, as from "--key-file=", is refused here; empty cipher, hash
            // or password-file values pass this point.
            if (v->isEmpty()) {
                error = QStringLiteral("option %1 needs a file").arg(name);
                return std::nullopt;
            }
            options.keyFile = *v;
        } else if (name == QLatin1String("-H") || name == QLatin1String("--hash")) {
            const auto v = takeValue();
            if (!v)
                return std::nullopt;
            // For every value option a later occurrence replaces an earlier one.
            options.hash = *v;
        } else if (name == QLatin1String("-p") || name == QLatin1String("--password-file")) {
            const auto v = takeValue();
            if (!v)
                return std::nullopt;
            options.passwordFile = *v;
        } else if (name == QLatin1String("--password-stdin")) {
            if (!flag(options.passwordFromStdin))
                return std::nullopt;
        } else if (name == QLatin1String("-f") || name == QLatin1String("--force")) {
            if (!flag(options.force))
                return std::nullopt;
        } else if (name == QLatin1String("--allow-empty-password")) {
            if (!flag(options.allowEmptyPassword))
                return std::nullopt;
        } else if (name == QLatin1String("-q") || name == QLatin1String("--quiet")) {
            if (!flag(options.quiet))
                return std::nullopt;
        } else if (name == QLatin1String("-h") || name == QLatin1String("--help")) {
            if (!flag(helpAsked))
                return std::nullopt;
        } else if (name == QLatin1String("--password") || name == QLatin1String("-P")) {
            // Both spellings are refused outright rather than falling through as unknown options,
            // so the message can name the accepted ways to give a password.
            error = QStringLiteral(
                "a password is never taken from the command line, where other users can read it; "
                "use --password-file, --password-stdin or the prompt");
            return std::nullopt;
        } else {
            // The whole argument, including any inline value, is quoted in the error.
            error = QStringLiteral("unknown option '%1'").arg(argument);
            return std::nullopt;
        }
    }

    // --help overrides the command and skips every check below, so "encrypt --help" prints the
    // usage text even without paths. An unknown command word has already failed inside the loop.
    if (helpAsked) {
        options.command = CryptCommand::Help;
        return options;
    }
    if (command == nullptr) {
        error = QStringLiteral("no command given");
        return std::nullopt;
    }
    // The message is chosen by minPaths: encrypt and decrypt (2) ask for a SOURCE and a TARGET,
    // and file-hash (1) asks for at least one path. Commands with 0 never fail here.
    if (options.paths.size() < command->minPaths) {
        error = QStringLiteral("'%1' needs %2")
                    .arg(QLatin1String(command->name),
                        command->minPaths == 2 ? QStringLiteral("a SOURCE and a TARGET")
                                               : QStringLiteral("at least one PATH"));
        return std::nullopt;
    }
    // The surplus is listed in the error; for example "encrypt a b c" reports "c".
    if (command->maxPaths >= 0 && options.paths.size() > command->maxPaths) {
        error = QStringLiteral("too many arguments for '%1': %2")
                    .arg(QLatin1String(command->name),
                        options.paths.mid(command->maxPaths).join(QLatin1Char(' ')));
        return std::nullopt;
    }
    // Applies to list, selftest and file-hash; encrypt and decrypt are checked by MethodMismatch
    // instead.
    if (!TakesPassword(options.command)) {
        if (methodGiven || !options.keyFile.isEmpty()) {
            error = QStringLiteral("'%1' takes no method or key file").arg(QLatin1String(command->name));
            return std::nullopt;
        }
        // --force is refused along with the password options, because these commands write no
        // result file.
        if (!options.passwordFile.isEmpty() || options.passwordFromStdin || options.force
            || options.allowEmptyPassword) {
            error = QStringLiteral("'%1' takes no password and writes no file")
                        .arg(QLatin1String(command->name));
            return std::nullopt;
        }
        // file-hash accepts --hash but not --cipher. This test comes before the general one so
        // that file-hash gets its own message.
        if (cipherGiven && options.command == CryptCommand::FileHash) {
            error = QStringLiteral("'file-hash' uses a hash only");
            return std::nullopt;
        }
        // list and selftest accept neither a cipher nor a hash.
        if ((cipherGiven || !options.hash.isEmpty()) && options.command != CryptCommand::FileHash) {
            error = QStringLiteral("'%1' takes no cipher or hash").arg(QLatin1String(command->name));
            return std::nullopt;
        }
    }
    // On success MethodMismatch returns an empty string, so error is left empty when the options
    // fit.
    if (TakesPassword(options.command)) {
        error = MethodMismatch(options, cipherGiven);
        if (!error.isEmpty())
            return std::nullopt;
    }
    // Tested before "-" is converted below, so "--password-file - --password-stdin" is refused as
    // well.
    if (options.passwordFromStdin && !options.passwordFile.isEmpty()) {
        error = QStringLiteral("give either --password-file or --password-stdin");
        return std::nullopt;
    }
    // "-p -" becomes the stdin flag, so the options that are returned use only one form for
    // standard input.
    if (options.passwordFile == QLatin1String("-")) {
        options.passwordFile.clear();
        options.passwordFromStdin = true;
    }
    return options;
}

// Returns fixed text only; the option rules it describes are the ones ParseCryptOptions enforces
// above, such as never accepting --password.
QString CryptUsage()
{
    return QStringLiteral(
        "Usage: vantry-crypt encrypt [options] SOURCE TARGET\n"
        "       vantry-crypt decrypt [options] SOURCE TARGET\n"
        "       vantry-crypt file-hash [--hash NAME] PATH...\n"
        "       vantry-crypt list\n"
        "       vantry-crypt selftest\n"
        "       vantry-crypt --help\n"
        "\n"
        "Encrypts and decrypts with Vantry's three methods, byte for byte as Vantry's\n"
        "window does for the same file and settings:\n"
        "  standard  the standard cipher (the default): 8 random salt bytes, a random IV\n"
        "            of one block for block ciphers, then the ciphertext, exactly as long\n"
        "            as the source. The key is the hash of salt and password.\n"
        "  password  each byte exclusive-or the low byte of the password's character\n"
        "            at that position, the password repeated; as long as the source.\n"
        "  keyfile   each byte exclusive-or the key file's byte at that position, the\n"
        "            key file repeated; as long as the source. Empty files and empty\n"
        "            key files cannot be processed.\n"
        "Password and key file encrypting and decrypting are the same operation. No file\n"
        "says which method, cipher, hash, password or key file made it and nothing\n"
        "checks them: decrypt with those it was encrypted with, or the result is wrong\n"
        "bytes.\n"
        "\n"
        "SOURCE a file: TARGET is the result file.\n"
        "SOURCE a folder: TARGET is a result folder, like the window's encrypted or\n"
        "decrypted files folder. Every non-empty file below SOURCE is processed, and its\n"
        "result lands where the window puts it: TARGET/NAME/ followed by the file's\n"
        "folders below SOURCE and its name, NAME being SOURCE's own name. As in the\n"
        "window, empty files are left out and linked folders are not entered. A file\n"
        "that fails is passed over; the others are done.\n"
        "\n"
        "Options:\n"
        "  -m, --method NAME          standard, password or keyfile; default standard\n"
        "  -k, --key-file FILE        the key file of --method keyfile\n"
        "  -c, --cipher NAME          the standard cipher: its name in the list, a short\n"
        "                             name (rijndael, twofish, blowfish, rc4, ...) or its\n"
        "                             position; see 'list'\n"
        "  -H, --hash NAME            the hash, likewise (haval, sha256, tiger, ...)\n"
        "                             Without them: the choice saved in Vantry's DAV.ini,\n"
        "                             else Rijndael with HAVAL.\n"
        "  -p, --password-file FILE   the password is the first line of FILE ('-': standard\n"
        "                             input)\n"
        "      --password-stdin       the password is the first line of standard input\n"
        "  -f, --force                replace existing results\n"
        "      --allow-empty-password accept an empty password (standard method only)\n"
        "  -q, --quiet                no progress bar, and no summary after a folder\n"
        "                             whose files were all done\n"
        "  -h, --help                 this text\n"
        "\n"
        "A password is never taken from the command line. Without --password-file or\n"
        "--password-stdin it is asked on the terminal without echo, twice when\n"
        "encrypting. Each result is written beside itself and put in place only when\n"
        "complete; a failed file leaves an earlier result as it was. The results of a\n"
        "folder reach the disk together at its end.\n"
        "\n"
        "Refused before anything is written, as the window refuses them: a result that\n"
        "is its own source, a key file that is a source or a result, an empty password\n"
        "(always with --method password), and an existing result without --force.\n"
        "\n"
        "After a folder, standard error tells the failed files' reasons and ends with\n"
        "the line \"N files done, M failed\".\n"
        "\n"
        "file-hash prints the hash of each PATH's text (not of the file), as Vantry's\n"
        "process records keep it.\n"
        "\n"
        "Exit status: 0 success, 1 failure (nothing done), 2 wrong arguments, 3 some\n"
        "files of a folder done and others failed.\n");
}

} // namespace vantry::cli
