#pragma once
// Exports killed half-way, at every step. The test program runs itself again
// as a child under strace, which kills it (SIGKILL) on entering the n-th call
// of one system call: each of the calls that flush, name or remove files, n
// counting up from 1 until the child runs to its end. After each killed run
// the test looks at what was left behind.
//
// The child does one job, given in the environment variable CORDA_KILLED_JOB:
// a test program that uses this registers a KilledJob (below), which runs the
// job before any test and ends the process with the job's result.
//
// Folder snapshots hold every name, hidden ones too, with the file's bytes.

#include "TestWorkDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/string.h>

namespace KilledRuns {

// What a child does with its job; true when it did it. Set by the test program.
using Job = std::function<bool(const std::string& job)>;

class KilledJob : public ::testing::Environment {
public:
    explicit KilledJob(Job job) : m_job(std::move(job)) {}
    void SetUp() override
    {
        if (const char* job = std::getenv("CORDA_KILLED_JOB"))
            std::_Exit(m_job(job) ? 0 : 3);
    }

private:
    Job m_job;
};

inline std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string SelfPath()
{
    std::vector<char> path(4096);
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    return n > 0 ? std::string(path.data(), size_t(n)) : std::string();
}

// The calls at which a child is killed: flushing, naming and removing files.
inline const std::vector<std::string>& Calls()
{
    static const std::vector<std::string> calls = {"fsync",    "link",      "linkat", "rename",
                                                   "renameat", "renameat2", "unlink", "unlinkat"};
    return calls;
}

enum class Outcome { KILLED, FINISHED, FAILED };

// Runs the job in a child killed on entering the n-th call of call.
inline Outcome Run(const std::string& job, const std::string& call, int n)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
    // "?": a call this machine does not have is no error.
    const std::string command = "CORDA_KILLED_JOB=" + Quoted(job) + " " + CORDA_STRACE + " -f -qq -o /dev/null" +
                                " -e trace=?" + call + " -e inject=?" + call + ":signal=KILL:when=" +
                                std::to_string(n) + " -- " + Quoted(SelfPath()) + " --gtest_filter=" + Quoted(filter) +
                                " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return Outcome::KILLED;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL)
        return Outcome::KILLED;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::FINISHED : Outcome::FAILED;
}

// Kills the job at every call of Calls(), one run each: prepare() before each
// run, check(where) after each killed one. Returns how many runs were killed.
inline int EveryStep(const std::string& job, const std::function<void()>& prepare,
                     const std::function<void(const std::string& where)>& check)
{
    int killed = 0;
    for (const std::string& call : Calls()) {
        for (int n = 1;; ++n) {
            prepare();
            const Outcome outcome = Run(job, call, n);
            const std::string where = call + " #" + std::to_string(n);
            if (outcome == Outcome::FAILED) {
                ADD_FAILURE() << "the child failed, " << where << " (job " << job << ")";
                return killed;
            }
            if (outcome == Outcome::FINISHED)
                break;
            ++killed;
            check(where);
            if (::testing::Test::HasFailure())
                return killed;
        }
    }
    return killed;
}

using Snapshot = std::map<std::string, std::string>;

// Every name in folder with its bytes (a folder's as "<folder>"); read
// translates a file's bytes (the identity when not given).
inline Snapshot Take(const wxString& folder, const std::function<std::string(const wxString&)>& read = {})
{
    Snapshot snapshot;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
         more; more = dir.GetNext(&name)) {
        const wxString path = folder + "/" + name;
        snapshot[name.ToStdString()] =
            wxDirExists(path) ? std::string("<folder>") : read ? read(path) : ReadFileBytes(path);
    }
    return snapshot;
}

inline std::string Names(const Snapshot& snapshot)
{
    std::string names;
    for (const auto& entry : snapshot)
        names += (names.empty() ? "" : " ") + entry.first;
    return names.empty() ? std::string("(nothing)") : names;
}

// Empties folder (files only).
inline void Clear(const wxString& folder)
{
    for (const auto& entry : Take(folder))
        wxRemoveFile(folder + "/" + entry.first);
}

} // namespace KilledRuns
