// The main() of a fuzz harness built without libFuzzer: every file named on
// the command line, and every regular file directly inside a folder named
// there (in name order), is passed once to LLVMFuzzerTestOneInput. The name
// of each input is printed before it runs, so a crash names its input.
// Exit status 0 when all ran, 1 when a file cannot be read or there was no
// input at all (an empty or misplaced corpus must not pass unnoticed).
//   fuzz_NAME fuzz/corpus/NAME [FILE...]

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

// The inputs one argument names: itself, or the regular files in it.
bool collect(const fs::path& arg, std::vector<fs::path>& inputs)
{
    std::error_code ec;
    if (!fs::is_directory(arg, ec)) {
        inputs.push_back(arg);
        return true;
    }
    std::vector<fs::path> files;
    for (fs::directory_iterator it(arg, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec))
            files.push_back(it->path());
    }
    if (ec) {
        std::fprintf(stderr, "cannot list %s: %s\n", arg.c_str(), ec.message().c_str());
        return false;
    }
    std::sort(files.begin(), files.end());
    inputs.insert(inputs.end(), files.begin(), files.end());
    return true;
}

bool readWhole(const fs::path& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (!collect(argv[i], inputs))
            return 1;
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs: name corpus folders or files\n");
        return 1;
    }
    for (const fs::path& input : inputs) {
        std::vector<uint8_t> bytes;
        if (!readWhole(input, bytes)) {
            std::fprintf(stderr, "cannot read %s\n", input.c_str());
            return 1;
        }
        std::fprintf(stderr, "%s (%zu bytes)\n", input.c_str(), bytes.size());
        // An empty input still comes with a valid pointer, as from libFuzzer.
        static const uint8_t none = 0;
        LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
    }
    std::fprintf(stderr, "replayed %zu inputs\n", inputs.size());
    return 0;
}
