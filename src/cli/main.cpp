// veltora-cli: the same core as the windows, for batch work and scripted checks.
#include "Run.h"

#include <iostream>

int main(int argc, char** argv)
{
    return veltora::cli::run(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr);
}
