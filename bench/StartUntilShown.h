// Starts a program that writes "shown" on standard output once its window is
// up (corda-zor with CORDA_EXIT_WHEN_SHOWN, or the bare frame), in a working
// folder that is also its home, with the start-up pauses and the PAD link
// off: how long until "shown", the processor time by then and the peak memory.
#pragma once

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

struct StartUp {
    double ms = -1;    // negative when the program did not start and end cleanly
    double cpuMs = -1; // the processor time it took, which other programs on the machine disturb less
    long peakKiB = -1;
};

// The processor time a live process has used so far (user and system).
inline double cpuMsOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind(')');
    if (end == std::string::npos)
        return -1;
    // After the command's closing parenthesis: state (field 3) ... utime (14), stime (15).
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14)
            ticks += std::atof(field.c_str());
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

inline StartUp startUntilShown(const char* program, const std::string& dir)
{
    StartUp result;
    int fds[2];
    if (pipe(fds) != 0)
        return result;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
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
        execl(program, program, static_cast<char*>(nullptr));
        _exit(3);
    }
    close(fds[1]);
    char buf[16];
    const ssize_t got = read(fds[0], buf, sizeof buf);
    const auto shown = std::chrono::steady_clock::now();
    const double cpuMs = cpuMsOf(pid);
    close(fds[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return result;
    result.ms = std::chrono::duration<double, std::milli>(shown - start).count();
    result.cpuMs = cpuMs;
    result.peakKiB = usage.ru_maxrss;
    return result;
}
