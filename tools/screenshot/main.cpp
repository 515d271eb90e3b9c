// lyrano-screenshot SCENE [--device 320x568@2] [--at 1.5] -o out.png
// lyrano-screenshot --list | --help
// Draws a scene on the offscreen host, lets virtual time pass and writes the frame.
#include "lib/SceneRenderer.h"
#include "lib/ScreenshotScenes.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The stream is a parameter because the same text is an answer to --help on stdout and a complaint
// on stderr.
void printUsage(std::FILE* to) {
    std::fprintf(to, "usage: lyrano-screenshot SCENE [--device WxH@S] [--at SECONDS] -o OUT.png\n"
                     "       lyrano-screenshot --list\n"
                     "       lyrano-screenshot --help\n");
}

// Returns the exit status 2, so main can end with it directly. Bad arguments give 2, a failed
// render or write gives 1.
int usage() {
    printUsage(stderr);
    return 2;
}

void listScenes() {
    for (const auto& s : ScreenshotScenes::all())
        std::printf("%-20s %s\n", s.name.c_str(), s.description.c_str());
}

} // namespace

int main(int argc, char** argv) {
    std::string scene, out;
    platform::DeviceProfile profile = UIScreen::mainScreen().profile();
    double at = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Acts as soon as it is reached: arguments after it are not looked at, but a bad one
        // before it has already ended the run.
        if (arg == "--list") {
            listScenes();
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            printUsage(stdout);
            std::printf(
                "Draws SCENE on the offscreen host as a device of WxH points at scale S (default %s),\n"
                "lets SECONDS of virtual time pass and writes the frame as a PNG. The scenes:\n",
                UIScreen::mainScreen().profile().toString().c_str());
            listScenes();
            return 0;
        }
        // Checked before the branches below step to the next argument, so that none of them reads
        // past the last one.
        if ((arg == "--device" || arg == "--at" || arg == "-o") && i + 1 >= argc)
            return usage();
        if (arg == "--device") {
            auto parsed = platform::DeviceProfile::parse(argv[++i]);
            if (!parsed) {
                // The index has already moved on, so this prints the rejected value and not the
                // option's name.
                std::fprintf(stderr, "lyrano-screenshot: '%s' is not WxH@S\n", argv[i]);
                return 2;
            }
            profile = *parsed;
        } else if (arg == "--at") {
            char* end = nullptr;
            at = std::strtod(argv[++i], &end);
            // The whole argument must be read as a number: "1.5" leaves end at the terminator,
            // "1.5s" leaves it at the "s" and is refused.
            if (!end || *end || at < 0 || at > 3600)
                return usage();
        } else if (arg == "-o") {
            out = argv[++i];
        } else if (scene.empty() && arg[0] != '-') {
            scene = arg;
        } else {
            return usage();
        }
    }
    // Tested after the loop, because the scene and the output may come in either order.
    if (scene.empty() || out.empty())
        return usage();
    std::string error;
    auto frame = SceneRenderer::render(scene, profile, at, &error);
    if (!frame) {
        std::fprintf(stderr, "lyrano-screenshot: %s\n", error.c_str());
        return 1;
    }
    auto png = UIImagePNGRepresentation(frame);
    std::ofstream file(out, std::ios::binary);
    // The null test comes first, so png is not dereferenced without data. A file that could not be
    // opened also ends here, since writing to a failed stream fails.
    if (!png ||
        !file.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()))) {
        std::fprintf(stderr, "lyrano-screenshot: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: %d x %d\n", out.c_str(), frame->pixelWidth(), frame->pixelHeight());
    return 0;
}
