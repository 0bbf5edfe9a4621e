// corda-zor-cli timed as a whole process, as a script runs it (wall time,
// start-up included):
//   - "records list --json" over a record cache of 100,000 records (the cache
//     alone, as the list reads it without --files);
//   - "records export --format edf" of 100 saved records, by one process and
//     by two processes at once each given half (xargs -P2), as a batch
//     conversion splits its work.
// The working folders are made once per run under /tmp: the shipped event
// catalogue, and for the export the three demo records copied to 100 records
// (each header rewritten for its name).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class Folder {
public:
    Folder()
    {
        char dirTemplate[] = "/tmp/corda-bench-cli-XXXXXX";
        if (char* made = ::mkdtemp(dirTemplate))
            m_dir = made;
        fs::copy(fs::path(CORDA_STAGE_DIR) / "VeyOptions", m_dir / "VeyOptions", fs::copy_options::recursive);
    }
    ~Folder()
    {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    const fs::path& path() const { return m_dir; }
    int run(const std::string& command) const
    {
        const std::string line = "cd '" + m_dir.string() + "' && " + command;
        return std::system(line.c_str());
    }

private:
    fs::path m_dir;
};

// Processor time (user and system) of the children that ended so far, in ms:
// the tool's own cost, which the other loads of a shared machine do not inflate.
double childCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0);
}

// 100,000 lines of a record cache, as cache.db and cache.index hold them.
const Folder& listFolder()
{
    static Folder folder;
    static bool made = false;
    if (!made) {
        std::string db;
        for (int i = 0; i < 100000; ++i) {
            char line[256];
            snprintf(line, sizeof line,
                     "\"PAD%08d%02d%02d%02d%02d%02d%02d\"\t\"Subject%04d\"\t\"Surname%d\"\t\"Forename\"\t"
                     "\"01/01/1960\"\t\"ID%d\"\t\"12 Mar 2024 09:30:00 UTC\"\t\"31415926\"\n",
                     10000000 + i / 1000, 1 + i % 28, 1 + i / 28 % 12, 10 + i / 336 % 20, i / 7 % 24, i % 60,
                     i * 7 % 60, 1 + i % 9999, i, i);
            db += line;
        }
        writeFile(folder.path() / "cache.db", db);
        writeFile(folder.path() / "cache.index", "Subject\t9999");
        made = true;
    }
    return folder;
}

// 100 saved records: the demo records copied under new names.
const Folder& exportFolder(std::vector<std::string>& names)
{
    static Folder folder;
    static std::vector<std::string> made;
    if (made.empty() && folder.run("'" CORDA_DEMO_RECORDS "' >/dev/null 2>&1") == 0) {
        const fs::path repository = folder.path() / "Repository";
        const std::string db = readFile(folder.path() / "cache.db");
        std::vector<std::string> sources;
        for (const auto& entry : fs::directory_iterator(repository))
            if (entry.path().extension() == ".header")
                sources.push_back(entry.path().stem().string());
        std::string lines;
        for (int i = 0; i < 100 && !sources.empty(); ++i) {
            const std::string& source = sources[size_t(i) % sources.size()];
            char name[64];
            snprintf(name, sizeof name, "PAD%08d120324%06d", 20000000 + i, 93000 + i);
            std::string header = readFile(repository / (source + ".header"));
            for (size_t at; (at = header.find(source)) != std::string::npos;)
                header.replace(at, source.size(), name);
            writeFile(repository / (std::string(name) + ".header"), header);
            for (const char* ext : {".dat", ".evt", ".au"})
                if (fs::exists(repository / (source + ext)))
                    fs::copy_file(repository / (source + ext), repository / (std::string(name) + ext));
            char line[256];
            snprintf(line, sizeof line, "\"%s\"\t\"Bench%04d\"\t\"Doe\"\t\"Jane\"\t\"\"\t\"\"\t\"\"\t\"\"\n", name, i + 1);
            lines += line;
            made.push_back(name);
        }
        writeFile(folder.path() / "cache.db", db + lines);
        writeFile(folder.path() / "cache.index", readFile(folder.path() / "cache.index") + "\nBench\t100");
        fs::create_directory(folder.path() / "out");
    }
    names = made;
    return folder;
}

void BM_ListJson100k(benchmark::State& state)
{
    const Folder& folder = listFolder();
    const double cpu = childCpuMs();
    for (auto _ : state)
        if (folder.run("'" CORDA_CLI "' records list --json >/dev/null") != 0)
            state.SkipWithError("records list failed");
    state.counters["tool_cpu_ms"] = (childCpuMs() - cpu) / double(state.iterations());
}
BENCHMARK(BM_ListJson100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// processes: 1, or 2 each exporting half the records at once.
void BM_Export100Edf(benchmark::State& state)
{
    std::vector<std::string> names;
    const Folder& folder = exportFolder(names);
    if (names.size() != 100) {
        state.SkipWithError("the records could not be made");
        return;
    }
    std::string list;
    for (const std::string& name : names)
        list += name + "\n";
    writeFile(folder.path() / "records.txt", list);
    const int processes = int(state.range(0));
    const std::string command = "xargs -P" + std::to_string(processes) + " -n" + std::to_string(100 / processes) +
                                " '" CORDA_CLI "' records export --format edf --out out --force < records.txt"
                                " >/dev/null 2>&1";
    const double cpu = childCpuMs();
    for (auto _ : state)
        if (folder.run(command) != 0)
            state.SkipWithError("records export failed");
    state.counters["tool_cpu_ms"] = (childCpuMs() - cpu) / double(state.iterations());
    state.counters["records_per_s"] = benchmark::Counter(100.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Export100Edf)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
