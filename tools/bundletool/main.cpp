/*
 * Passes the arguments after the program name to Commands::run and returns its result as the exit
 * status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return bundletool::Commands::run(args, std::cout, std::cerr);
}
