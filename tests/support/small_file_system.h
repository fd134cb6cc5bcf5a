#pragma once

#include <QFile>
#include <QString>

#include <functional>
#include <optional>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantry::test {

// A really full device: runs `checks` in a child process that sees a 256 KiB
// memory file system mounted at mountPoint, in a mount namespace of its own so
// that nothing of it is seen outside. Gives the checks' result (a failure count
// or bit set, 0 when all held), or nothing when mounting is not allowed here.
inline std::optional<int> OnSmallFileSystem(const QString& mountPoint, const std::function<int()>& checks)
{
    constexpr int kNoMount = 77;
    const pid_t child = ::fork();
    if (child < 0)
        return 255;
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=256k") != 0)
            ::_exit(kNoMount);
        ::_exit(checks());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 255;
    if (WEXITSTATUS(status) == kNoMount)
        return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace vantry::test
