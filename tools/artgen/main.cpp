// lyrano-artgen [resources/art.json] [resources]: draws the bundle's own
// pictures from their description.
#include "lib/ArtGenerator.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    std::string description = argc > 1 ? argv[1] : "resources/art.json";
    std::string folder = argc > 2 ? argv[2] : "resources";
    std::string error;
    auto files = ArtGenerator::generate(description, folder, &error);
    // Files finished before a failure are listed too.
    for (const auto& file : files)
        std::printf("%s\n", file.c_str());
    // The error text decides the exit status; an empty list alone is no failure, as a description
    // may hold no entries.
    if (!error.empty()) {
        std::fprintf(stderr, "lyrano-artgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
