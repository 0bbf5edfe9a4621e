#pragma once
// Runs tests/export/read_export.py on an exported file and gives what it
// found: header fields, signals, annotations, physical values and CSV rows.
// The program's own writers take no part in reading.

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <wx/string.h>

struct ReadBack {
    bool ok = false;
    std::string output; // everything the reader printed, for failure messages
    std::map<std::string, std::string> fields;
    std::vector<std::string> signals;     // "LABEL|UNIT|RATE|N"
    std::vector<std::string> annotations; // "ONSET|TEXT"
    std::vector<std::string> durations;   // "ONSET|DURATION|TEXT" of those with a duration, in file order
    std::vector<std::vector<double>> values, ownValues;
    std::vector<std::string> rows; // CSV rows, fields joined by "|"
};

inline std::string ShellQuoted(const wxString& text)
{
    std::string quoted = "'";
    for (char c : std::string(text.utf8_str()))
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// kind "edf" FILE, "wfdb" FOLDER RECORD, "csv" FILE.
inline ReadBack ReadExport(const std::string& kind, const wxString& path, const wxString& record = wxString())
{
    ReadBack back;
    std::string command = std::string(CORDA_SYSTEM_PYTHON3) + " " + CORDA_READ_EXPORT + " " + kind + " " +
                          ShellQuoted(path) + (record.empty() ? "" : " " + ShellQuoted(record)) + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return back;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        back.output.append(chunk, n);
    back.ok = ::pclose(pipe) == 0;
    std::istringstream lines(back.output);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t space = line.find(' ');
        const std::string tag = line.substr(0, space), rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (tag == "field") {
            const size_t s = rest.find(' ');
            back.fields[rest.substr(0, s)] = s == std::string::npos ? "" : rest.substr(s + 1);
        } else if (tag == "signal") {
            back.signals.push_back(rest);
        } else if (tag == "annotation") {
            back.annotations.push_back(rest);
        } else if (tag == "duration") {
            back.durations.push_back(rest);
        } else if (tag == "row") {
            back.rows.push_back(rest);
        } else if (tag == "values" || tag == "ownvalues") {
            std::istringstream numbers(rest);
            size_t index = 0;
            numbers >> index;
            auto& target = tag == "values" ? back.values : back.ownValues;
            target.resize(std::max(target.size(), index + 1));
            double v;
            while (numbers >> v)
                target[index].push_back(v);
        }
    }
    return back;
}
