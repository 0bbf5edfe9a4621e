// corda-prompt-images: writes the demo voice-prompt images (PromptImage.h)
// into a folder. Usage: corda-prompt-images DIR NAME=ID [NAME=ID ...]
// writes DIR/NAME.mem for the digital language id ID of each pair.
#include "PromptImage.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Prompts per demo image: enough to hear the language, small enough to build fast.
constexpr int DEMO_PROMPTS = 12;

bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    const std::string temporary = path + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !written) {
        std::remove(temporary.c_str());
        return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: corda-prompt-images DIR NAME=ID [NAME=ID ...]\n");
        return 2;
    }
    const std::string dir = argv[1];
    ::mkdir(dir.c_str(), 0777);
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t eq = arg.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::fprintf(stderr, "corda-prompt-images: expected NAME=ID, got %s\n", argv[i]);
            return 2;
        }
        const int id = std::atoi(arg.c_str() + eq + 1);
        if (id < 0 || id > 99) {
            std::fprintf(stderr, "corda-prompt-images: language id out of range in %s\n", argv[i]);
            return 2;
        }
        const std::string path = dir + "/" + arg.substr(0, eq) + ".mem";
        if (!writeFile(path, PromptImage::Render(id, DEMO_PROMPTS))) {
            std::fprintf(stderr, "corda-prompt-images: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
