#pragma once

#include <functional>
#include <string>
#include <vector>

class UIWindow;

// Every scene the screenshot command can draw, in one table: a name, a line
// saying what it shows, and how to build it in a fresh key window. Each screen
// of the app adds its line here.
class ScreenshotScenes {
public:
    struct Scene {
        std::string name;
        std::string description;
        std::function<void(UIWindow& window)> build;
    };

    static const std::vector<Scene>& all();
    static const Scene* find(const std::string& name);
};
