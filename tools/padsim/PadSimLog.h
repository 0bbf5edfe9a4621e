#pragma once
// What the emulated PAD went through, one line per event: each command frame
// it received, the end of each download and erase, each connection, unplug,
// replug and power cycle. The lines are kept in memory (the most recent ones,
// for tests) and handed to a sink as they come (corda-padsim writes them to
// its standard error with the time of day). Safe to use from any thread.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class PadSimLog {
public:
    using Sink = std::function<void(const std::string& line)>;

    // The sink is called on the thread that writes, with the log locked.
    void setSink(Sink sink);
    void write(const std::string& line);

    std::vector<std::string> lines() const;
    // True when a line kept in memory contains text.
    bool contains(const std::string& text) const;
    // How many kept lines contain text.
    size_t count(const std::string& text) const;

    static constexpr size_t MAX_LINES = 20000;

private:
    mutable std::mutex m_mutex;
    Sink m_sink;
    std::deque<std::string> m_lines;
};
