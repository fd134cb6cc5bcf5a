/*
 * Reads a password line from a file, from standard input or from the controlling terminal. All
 * three go through LineFrom, which reads byte by byte up to the line end, caps the length at 64
 * KiB, decodes UTF-8 and zeroes the raw bytes on every path. The terminal reader turns echo off
 * and installs SIGINT, SIGTERM and SIGHUP handlers that put the saved settings back before the
 * process dies. Those handlers reach the terminal through the file-scope savedTerminal and
 * terminalFd.
 */
#include "password_reader.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace vantry::cli {

namespace {

// A password longer than this is not a line someone typed or stored.
constexpr std::size_t kMaxPasswordBytes = 64 * 1024;

QString ErrnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

void Wipe(std::string& bytes)
{
    // Writing through a volatile pointer keeps the compiler from dropping the zeroing stores as
    // dead before clear().
    volatile char* p = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        p[i] = 0;
    bytes.clear();
}

// Reads up to the first line end or the end of input; false on a read error.
bool ReadLine(int fd, std::string& line, bool& tooLong)
{
    tooLong = false;
    char c = 0;
    while (true) {
        // One byte per read, so nothing past the line end is taken from a shared descriptor such
        // as standard input.
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // End of input ends the line just as a newline does, so empty input yields an empty
        // password, not an error.
        if (n == 0 || c == '\n')
            break;
        // The check comes before the push, so a line of exactly 65536 bytes is accepted and the
        // 65537th byte marks it too long; the rest stays unread.
        if (line.size() >= kMaxPasswordBytes) {
            tooLong = true;
            break;
        }
        line.push_back(c);
    }
    // Only one trailing carriage return, as in a CRLF file, is dropped.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

std::optional<QString> LineFrom(int fd, const QString& name, QString& error)
{
    std::string line;
    bool tooLong = false;
    if (!ReadLine(fd, line, tooLong)) {
        error = QStringLiteral("Cannot read the password from %1: %2").arg(name, ErrnoText());
        Wipe(line);
        return std::nullopt;
    }
    if (tooLong) {
        error = QStringLiteral("The password in %1 is longer than %2 bytes").arg(name).arg(kMaxPasswordBytes);
        Wipe(line);
        return std::nullopt;
    }
    QString password = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    Wipe(line);
    return password;
}

// The terminal's settings while echo is off, to put back if the user interrupts.
termios savedTerminal {};
int terminalFd = -1;

// After restoring the terminal, the default action is put back and the signal raised again, so the
// process ends as that signal normally ends it.
void RestoreTerminalAndDie(int signal)
{
    if (terminalFd >= 0)
        ::tcsetattr(terminalFd, TCSAFLUSH, &savedTerminal);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

std::optional<QString> PasswordFromFile(const QString& path, QString& error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = QStringLiteral("Cannot open \"%1\": %2").arg(path, ErrnoText());
        return std::nullopt;
    }
    auto password = LineFrom(fd, QStringLiteral("\"%1\"").arg(path), error);
    ::close(fd);
    return password;
}

std::optional<QString> PasswordFromStdin(QString& error)
{
    return LineFrom(STDIN_FILENO, QStringLiteral("standard input"), error);
}

std::optional<QString> PasswordFromTerminal(bool confirm, QString& error)
{
    // The terminal is opened directly, so the prompt works even when standard input is redirected;
    // O_NOCTTY keeps it from becoming the controlling terminal.
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = QStringLiteral(
            "No terminal to ask for the password (%1); use --password-file or --password-stdin")
                    .arg(ErrnoText());
        return std::nullopt;
    }
    termios current {};
    if (::tcgetattr(fd, &current) != 0) {
        error = QStringLiteral("Cannot switch off the terminal's echo: %1").arg(ErrnoText());
        ::close(fd);
        return std::nullopt;
    }
    // Set before the handlers are installed, so a signal arriving right after installation
    // restores the right settings.
    savedTerminal = current;
    terminalFd = fd;
    struct sigaction restore { };
    restore.sa_handler = RestoreTerminalAndDie;
    struct sigaction oldInt {
    }, oldTerm {}, oldHup {};
    ::sigaction(SIGINT, &restore, &oldInt);
    ::sigaction(SIGTERM, &restore, &oldTerm);
    ::sigaction(SIGHUP, &restore, &oldHup);
    termios silent = current;
    // Echo is off, but ECHONL still shows the typed newline, so later output starts on its own
    // line; ICANON keeps input line by line.
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    silent.c_lflag |= ICANON | ECHONL;
    ::tcsetattr(fd, TCSAFLUSH, &silent);

    auto ask = [&](const char* prompt) {
        (void)!::write(fd, prompt, std::strlen(prompt));
        return LineFrom(fd, QStringLiteral("the terminal"), error);
    };
    std::optional<QString> password = ask("Password: ");
    // When confirming, a failed second read drops the first password and keeps LineFrom's error; a
    // mismatch sets its own error.
    if (password && confirm) {
        const std::optional<QString> again = ask("Confirm password: ");
        if (!again) {
            password.reset();
        } else if (*again != *password) {
            error = QStringLiteral("The passwords do not match");
            password.reset();
        }
    }

    ::tcsetattr(fd, TCSAFLUSH, &savedTerminal);
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGTERM, &oldTerm, nullptr);
    ::sigaction(SIGHUP, &oldHup, nullptr);
    terminalFd = -1;
    ::close(fd);
    return password;
}

} // namespace vantry::cli
