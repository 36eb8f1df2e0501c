/*
 * Keeps the one test environment that other files register during static initialisation, and runs
 * the selected doctest tests only if that environment's Start allows it. A second registration is
 * only recorded, so main can refuse to start with exit code 2.
 */
#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest/doctest.h>

#include <clocale>
#include <cstdio>
#include <memory>

#include "tests/support/test_main.h"

namespace {

struct Registration {
    testsupport::TestEnvironmentFactory factory = nullptr;
    bool repeated = false;
};

// A function's static: registrations run during the static initialisation
// of other files, in no fixed order.
Registration& TheRegistration() {
    static Registration registration;
    return registration;
}

}  // namespace

bool testsupport::RegisterTestEnvironment(TestEnvironmentFactory factory) {
    Registration& registration = TheRegistration();
    // A second registration replaces the factory but is remembered, so main refuses to run rather
    // than using whichever came last.
    if (registration.factory != nullptr) registration.repeated = true;
    registration.factory = factory;
    return true;
}

int main(int argc, char** argv) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    const Registration& registration = TheRegistration();
    if (registration.repeated) {
        std::fprintf(stderr, "test program: more than one test environment\n");
        return 2;
    }
    std::unique_ptr<testsupport::TestEnvironment> environment;
    if (registration.factory != nullptr) {
        environment.reset(registration.factory());
        int exitCode = 0;
        // Declared before the doctest context, the environment is destroyed after the run.
        if (!environment->Start(argc, argv, exitCode)) return exitCode;
    }
    doctest::Context context(argc, argv);
    return context.run();
}
