#pragma once

#include "support/TempHome.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace base_test {

// Points LYRANO_HOME at a fresh folder for one test, so that each test sees
// an empty sandbox, and puts the process's folder back afterwards.
class ScopedHome {
public:
    ScopedHome() : m_previous(std::getenv("LYRANO_HOME") ? std::getenv("LYRANO_HOME") : "") {
        setenv("LYRANO_HOME", m_home.path().c_str(), 1);
    }
    ~ScopedHome() { setenv("LYRANO_HOME", m_previous.c_str(), 1); }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

    const std::string& path() const { return m_home.path(); }

private:
    testing_support::TempHome m_home;
    std::string m_previous;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace base_test
