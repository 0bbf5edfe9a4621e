// The private folder a fuzz harness writes its input files into: made under
// $TMPDIR (else /tmp) on first use and removed with everything in it when the
// program exits, so neither replays among the tests nor fuzzing runs leave
// files behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace FuzzScratch {

inline const std::string& Folder();

inline void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

inline const std::string& Folder()
{
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/corda-fuzz-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data()))
            std::abort();
        return std::string(name.data());
    }();
    // Registered after the path is made, so it runs before the path is destroyed.
    static const bool removedAtExit = std::atexit(RemoveFolder) == 0;
    (void)removedAtExit;
    return path;
}

// FILE inside the folder.
inline std::string Path(const std::string& file)
{
    return Folder() + "/" + file;
}

// Writes FILE inside the folder with SIZE bytes of DATA; aborts when it cannot.
inline void Put(const std::string& file, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(Path(file).c_str(), "wb");
    if (!f)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    if (std::fclose(f) != 0)
        std::abort();
}

} // namespace FuzzScratch
