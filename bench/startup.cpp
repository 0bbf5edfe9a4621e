// Start-up time of corda-zor: from process start until the main window has
// been shown (the program says so on standard output, then ends), with the splash and update-check pauses switched off, in a
// working directory holding the shipped data and no PAD attached.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string makeWorkDir()
{
    char tmpl[] = "/tmp/corda-startup-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string copy = "cp -r '" CORDA_STAGE_DIR "'/. '" + dir + "' && printf 'AutoUpdate=0\\n' > '" + dir +
                       "/.CordaZOR'";
    if (std::system(copy.c_str()) != 0)
        return std::string();
    return dir;
}

void BM_StartUpToWindowShown(benchmark::State& state)
{
    const std::string dir = makeWorkDir();
    if (dir.empty()) {
        state.SkipWithError("cannot prepare the working directory");
        return;
    }
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("pipe");
            break;
        }
        auto start = std::chrono::steady_clock::now();
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            dup2(fds[1], STDOUT_FILENO);
            if (chdir(dir.c_str()) != 0)
                _exit(2);
            // A private settings store with the update check switched off:
            // the network is not part of start-up.
            setenv("HOME", dir.c_str(), 1);
            setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
            setenv("CORDA_EXIT_WHEN_SHOWN", "1", 1);
            unsetenv("CORDA_PAD_LINK");
            execl(CORDA_APP, CORDA_APP, static_cast<char*>(nullptr));
            _exit(3);
        }
        close(fds[1]);
        // The program writes "shown" once its window is on screen.
        char buf[16];
        ssize_t got = read(fds[0], buf, sizeof buf);
        auto shown = std::chrono::steady_clock::now();
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("corda-zor did not start and end cleanly (is DISPLAY set?)");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    }
    std::system(("rm -rf '" + dir + "'").c_str());
}
BENCHMARK(BM_StartUpToWindowShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

BENCHMARK_MAIN();
