#pragma once

#include <functional>
#include <string>

namespace content {

// The seeded media files the stand-in encodes on first request, kept in
// memory by what they are made of: every stand-in of a process (a test starts
// one of its own, with a state folder of its own) serves the same tunes and
// movies, and encoding them anew took a fifth of a play test's time. The
// first stand-in to ask for a file encodes it; the others copy its bytes.
class MadeMedia {
public:
    using Make = std::function<bool(const std::string& path, std::string& error)>;

    // Writes to path the file that make writes for key; make runs once a key
    // unless it fails. False with error when neither could write path.
    static bool write(const std::string& path, const std::string& key, const Make& make, std::string& error);
};

} // namespace content
