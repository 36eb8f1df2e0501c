// Modes in which the test program runs as a child of one of its own tests.
#pragma once

// argv[1] of a child starts with this; RunChildMode gets the whole argument
// and returns the child's exit code.
constexpr const char* kChildModePrefix = "--child-";
int RunChildMode(const char* mode);
