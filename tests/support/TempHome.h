#pragma once

#include <string>

namespace testing_support {

// A fresh folder under the system temp directory, removed when the object dies.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace testing_support
