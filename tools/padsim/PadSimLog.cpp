/*
 * Each line is stored in a bounded in-memory list and handed to the sink, both under one mutex.
 */
#include "PadSimLog.h"

void PadSimLog::setSink(Sink sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sink = std::move(sink);
}

void PadSimLog::write(const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back(line);
    // Past MAX_LINES the oldest line is dropped, so contains and count see only recent lines.
    if (m_lines.size() > MAX_LINES)
        m_lines.pop_front();
    // A sink that wrote to this log again would lock the same mutex twice.
    if (m_sink)
        m_sink(line);
}

std::vector<std::string> PadSimLog::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_lines.begin(), m_lines.end()};
}

bool PadSimLog::contains(const std::string& text) const
{
    return count(text) > 0;
}

size_t PadSimLog::count(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t n = 0;
    for (const std::string& line : m_lines)
        if (line.find(text) != std::string::npos)
            ++n;
    return n;
}
