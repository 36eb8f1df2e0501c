// mc-pack command line entry.
#include <iostream>
#include <string>
#include <vector>

#include "tools/pack/pack.h"

// Passes the arguments after the program name to RunPack; its PackExit becomes the exit status.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return static_cast<int>(RunPack(args, std::cout, std::cerr));
}
