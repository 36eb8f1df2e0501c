// The one main of the doctest test programs (test_main.cpp). It runs the
// tests the command line selects, with the C library's wide-character
// classification switched to Unicode so that name rules behave on Linux as
// they do with the Windows C runtime (which refuses that locale name and
// keeps its own).
//
// A program whose tests need something set up around the whole run (OLE on
// the thread, the toolkit pointed at the program, a stand-in browser class)
// names one environment class in one of its files:
//
//     class BrowserTestEnvironment : public testsupport::TestEnvironment { ... };
//     MC_TEST_ENVIRONMENT(BrowserTestEnvironment)
//
// The main makes it before the first test and destroys it after the last.
#pragma once

namespace testsupport {

class TestEnvironment {
public:
    virtual ~TestEnvironment() = default;
    // Called with the program's arguments before any test. True runs the
    // tests; false ends the program at once with `exitCode`: a set-up that
    // failed, or a mode in which the program does something else.
    virtual bool Start(int argc, char** argv, int& exitCode) = 0;
};

using TestEnvironmentFactory = TestEnvironment* (*)();
// Names the program's environment; MC_TEST_ENVIRONMENT calls it before main.
// A second one makes the program fail at start.
bool RegisterTestEnvironment(TestEnvironmentFactory factory);

}  // namespace testsupport

#define MC_TEST_ENVIRONMENT(Type)                                      \
    [[maybe_unused]] static const bool g_mcTestEnvironmentRegistered = \
        ::testsupport::RegisterTestEnvironment([]() -> ::testsupport::TestEnvironment* { return new Type(); });
