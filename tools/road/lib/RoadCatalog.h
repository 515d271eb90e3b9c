#pragma once

#include "Road.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The roads lyrano-road can walk, by the name the run command's "--road" takes.
class RoadCatalog {
public:
    // The road of that name, printing to out; null for a name no road has.
    static std::unique_ptr<Road> make(const std::string& name, FILE* out = stdout);
    // Every road's name, in the catalogue's order.
    static std::vector<std::string> names();
};
