// Build step: generates the delivered files from data/ into the share folder.
#include "delivery/DeliveredFiles.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: veltora-mkshare DATA_DIR SHARE_DIR\n";
        return 2;
    }
    try {
        veltora::delivery::buildDeliveredFiles(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "veltora-mkshare: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
