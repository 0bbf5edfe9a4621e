#pragma once
// Runs the built corda-zor-cli as a process, as a user or a script would: in
// a working folder, with its own environment, standard input and, for a full
// disk, a limit on the size of the files it writes (RLIMIT_FSIZE, with
// SIGXFSZ ignored, so a write past it fails as on a full disk).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <wx/string.h>

struct CliRun {
    int status = -1; // exit code; -1 when it did not exit normally
    std::string out;
    std::string err;
};

struct CliOptions {
    std::string folder;                     // working folder ("" : the test's current one)
    std::map<std::string, std::string> env; // set ("" value: unset) on top of the test's environment
    std::string input;                      // standard input
    long long fileSizeLimit = -1;           // bytes a written file may reach; -1 none
    std::string program = CORDA_CLI;        // what runs, given args
};

// Runs corda-zor-cli (or options.program) with args; never throws.
inline CliRun RunCli(const std::vector<std::string>& args, const CliOptions& options = {})
{
    CliRun run;
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (options.env.count(name) == 0)
            envText.push_back(entry);
    }
    for (const auto& [name, value] : options.env)
        if (!value.empty())
            envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : envText)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> argText{options.program};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argText)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid(); // no controlling terminal: nothing to prompt on
        if (!options.folder.empty() && ::chdir(options.folder.c_str()) != 0)
            ::_exit(127);
        if (options.fileSizeLimit >= 0) {
            const rlimit limit{rlim_t(options.fileSizeLimit), rlim_t(options.fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        }
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (!options.input.empty()) {
        ssize_t written = ::write(in[1], options.input.data(), options.input.size());
        (void)written;
    }
    ::close(in[1]);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[65536];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, size_t(got));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Seeds the demo records (corda-demo-records) into folder; true when saved.
inline bool SeedDemoRecords(const wxString& folder)
{
    const std::string command = "cd '" + folder.ToStdString() + "' && '" CORDA_DEMO_RECORDS "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}
