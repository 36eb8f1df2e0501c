// What the process does when an exception leaves a handler and reaches
// std::terminate: it ends at once, as the C++ runtime's default handler
// does. That default also writes the exception's type to the console, which
// a GUI program does not have, and it brings the runtime's whole name
// demangler into the program for that line; this one replaces it.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
