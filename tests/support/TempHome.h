#pragma once

#include <string>

namespace testing_support {

// Set for a test program started by a test as its child: the folder to use as
// the app's home instead of a fresh one, which stays the parent's to remove.
inline constexpr const char* kSharedHomeVariable = "LYRANO_TEST_SHARED_HOME";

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
