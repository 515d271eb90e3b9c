#pragma once

#include <string>

// A product of the store as a products request answers it.
struct SKProduct {
    std::string productIdentifier;
    std::string localizedTitle;
    std::string localizedDescription;
    // In yuan.
    double price = 0;
};
