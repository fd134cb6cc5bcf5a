#pragma once

#include <QCoreApplication>

namespace vantry::test {

// A core application for tests that need Qt's event loop.
inline QCoreApplication& EnsureCoreApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "vantry-test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }
    return *QCoreApplication::instance();
}

} // namespace vantry::test
