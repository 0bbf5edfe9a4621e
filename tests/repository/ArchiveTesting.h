#pragma once
// What the archive tests share: BasicUI services that answer the file
// choosers and questions and keep the messages; record files written the way
// the program saves them; archives made and read by other programs (Python's
// zipfile, Debian's unzip); and a listing of every file in a folder tree.

#include "BasicUI.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "PadImageBuilder.h"
#include "TestWorkDir.h"
#include "VeyEventConfig.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/dir.h>
#include <wx/filename.h>

class ScriptedUI final : public BasicUI::Services {
public:
    struct Message {
        wxString caption;
        wxString text;
        BasicUI::MessageIcon icon;
    };
    struct Shown {
        wxString title;
        wxString message;
        int maximum;
        unsigned flags;
    };

    ScriptedUI() { mp_previous = BasicUI::Install(this); }
    ~ScriptedUI() override { BasicUI::Install(mp_previous); }

    void Yield() override {}
    void BeginBusyCursor() override {}
    void EndBusyCursor() override {}
    void ShowBusyNotice(const wxString&) override {}
    void HideBusyNotice() override {}
    std::unique_ptr<BasicUI::Progress> MakeProgress(const wxString& title, const wxString& message, int maximum,
                                                    unsigned flags) override
    {
        progress.push_back({title, message, maximum, flags});
        return BasicUI::MakeSilentProgress(maximum);
    }
    wxString ChooseFile(wxWindow*, const BasicUI::FileRequest& request) override
    {
        requests.push_back(request);
        return chosen;
    }
    void ShowMessage(wxWindow*, const wxString& text, const wxString& caption, BasicUI::MessageIcon icon) override
    {
        messages.push_back({caption, text, icon});
    }
    bool AskYesNo(wxWindow*, const wxString& text, const wxString&) override
    {
        questions.push_back(text);
        return answer;
    }

    wxString chosen;     // what the file chooser answers
    bool answer = false; // what a question is answered
    std::vector<BasicUI::FileRequest> requests;
    std::vector<Message> messages;
    std::vector<wxString> questions;
    std::vector<Shown> progress;

private:
    BasicUI::Services* mp_previous;
};

namespace ArchiveTesting {

inline std::string readFile(const wxString& path)
{
    return ReadFileBytes(path);
}

inline bool writeFile(const wxString& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.fn_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

inline std::string shellQuoted(const wxString& text)
{
    std::string s = "'";
    for (char c : text.ToStdString())
        s += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return s + "'";
}

// Runs a shell command; its standard output, and its exit status in status.
inline std::string run(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return out;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, p)) > 0)
        out.append(chunk, got);
    const int rc = ::pclose(p);
    if (status)
        *status = rc;
    return out;
}

// text as a JSON string, quotes included.
inline std::string json(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Makes archives with Python's zipfile, each from a JSON description (see
// make_archive.py), in one run of Python: pairs of output path and description.
inline bool makeArchives(const std::vector<std::pair<wxString, std::string>>& archives)
{
    std::string arguments;
    for (const auto& a : archives) {
        const wxString plan = a.first + ".json";
        if (!writeFile(plan, a.second))
            return false;
        arguments += " " + shellQuoted(plan) + " " + shellQuoted(a.first);
    }
    int status = -1;
    run(std::string(CORDA_PYTHON3) + " " + CORDA_MAKE_ARCHIVE + arguments, &status);
    for (const auto& a : archives)
        wxRemoveFile(a.first + ".json");
    return status == 0;
}

inline bool makeArchive(const wxString& out, const std::string& json)
{
    return makeArchives({{out, json}});
}

// Entry names in archive order, as Debian's unzip lists them.
inline std::vector<std::string> unzipNames(const wxString& archive)
{
    std::vector<std::string> names;
    const std::string out = run("unzip -Z1 " + shellQuoted(archive) + " 2>/dev/null");
    size_t start = 0;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        names.push_back(out.substr(start, end - start));
    return names;
}

// One entry's bytes, as Debian's unzip extracts them.
inline std::string unzipEntry(const wxString& archive, const std::string& name)
{
    return run("unzip -p " + shellQuoted(archive) + " " + shellQuoted(name) + " 2>/dev/null");
}

// Every file and folder below root, as paths relative to it, sorted.
inline std::vector<std::string> tree(const wxString& root, const wxString& below = wxString())
{
    std::vector<std::string> paths;
    wxDir dir(below.empty() ? root : root + "/" + below);
    wxString name;
    const int flags = wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN | wxDIR_NO_FOLLOW;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxEmptyString, flags); more; more = dir.GetNext(&name)) {
        const wxString relative = below.empty() ? name : below + "/" + name;
        paths.push_back(relative.ToStdString());
        if (wxFileName::Exists(root + "/" + relative, wxFILE_EXISTS_DIR | wxFILE_EXISTS_NO_FOLLOW)) {
            const std::vector<std::string> inner = tree(root, relative);
            paths.insert(paths.end(), inner.begin(), inner.end());
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A record R in "Repository" of the working directory, saved by the program's
// own save path: ECG (and ICG) of the given length, a few raw events and,
// when audio is given, a voice recording.
class RecordMaker {
public:
    explicit RecordMaker(const TestWorkDir& dir) : m_dir(dir)
    {
        dir.write("test.conf", PadImage::TestCatalogue());
        m_codes = std::make_unique<VeyEventConfig>(dir.file("test.conf"));
    }
    bool save(const wxString& record, size_t frames, bool icg, const std::string& audio = std::string())
    {
        Incident incident(*m_codes, record);
        for (size_t i = 0; i < frames; ++i) {
            incident.ecgMemory().AppendByte(static_cast<char>(100 + (i * 7) % 50));
            if (icg)
                incident.icgMemory().AppendByte(static_cast<char>(120 + (i * 3) % 20));
        }
        for (int i = 0; i < 5; ++i)
            incident.evtArray().push_back(SectorEvent(40 + i, i, i * 100));
        if (!audio.empty()) {
            incident.spkMemory().AppendData(audio.data(), audio.size());
            if (incident.convertAudioData() != 2)
                return false;
        }
        const int saved = incident.saveToRepository(record);
        return saved == (audio.empty() ? 0 : 4);
    }
    const VeyEventConfig& codes() const { return *m_codes; }

private:
    const TestWorkDir& m_dir;
    std::unique_ptr<VeyEventConfig> m_codes;
};

// The cache line of a record saved by the tests.
inline CacheDBLineEntry detailsOf(const wxString& record, const wxString& type, const wxString& surname = "Doe")
{
    return CacheDBLineEntry(record, type, "12/03/2015 09:30:05", surname, "Jane", "01/02/1960", "ID " + record,
                            "12345678");
}

} // namespace ArchiveTesting
