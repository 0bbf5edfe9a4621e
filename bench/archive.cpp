// Exporting 100 records of 10 minutes each (102,396 frames of a synthetic ECG
// and an ICG, and 500 raw events a record) into a ".zor" archive and importing it into an
// empty installation, beside Debian's zip -q packing the same 300 files and
// unzip -q unpacking the same archive, in the same run. Ours are measured in
// the process, the tools as whole processes; ours write every file through a
// temporary, flushed to disk, the tools do not. Run it from a folder on the
// disk that holds the data: the scratch folder is made in the current one.

#include "BasicUI.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "IncidentImporterExporter.h"
#include "PadImageBuilder.h"
#include "VeyEventConfig.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <wx/arrstr.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace {
const int Records = 100;
const size_t Frames = 102396; // 10 minutes at 170.66 samples per second
const int Events = 500;


// Answers the file choosers with one path and every question with Yes.
class BenchUI final : public BasicUI::Services {
public:
    void Yield() override {}
    void BeginBusyCursor() override {}
    void EndBusyCursor() override {}
    void ShowBusyNotice(const wxString&) override {}
    void HideBusyNotice() override {}
    std::unique_ptr<BasicUI::Progress> MakeProgress(const wxString&, const wxString&, int max, unsigned) override
    {
        return BasicUI::MakeSilentProgress(max);
    }
    wxString ChooseFile(wxWindow*, const BasicUI::FileRequest&) override { return chosen; }
    void ShowMessage(wxWindow*, const wxString& text, const wxString&, BasicUI::MessageIcon) override { shown = text; }
    bool AskYesNo(wxWindow*, const wxString&, const wxString&) override { return true; }
    wxString chosen;
    wxString shown;
};

std::string shell(const wxString& path)
{
    return "'" + path.ToStdString() + "'";
}

// The scratch folder: a working directory with the records, and the archives.
class Fixture {
public:
    Fixture()
    {
        m_previous = wxGetCwd();
        char name[] = "corda-bench-archive-XXXXXX";
        if (char* made = ::mkdtemp(name))
            m_dir = m_previous + "/" + made;
        wxSetWorkingDirectory(m_dir);
        FILE* f = std::fopen("bench.conf", "w");
        const std::string text = PadImage::TestCatalogue();
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        VeyEventConfig codes("bench.conf");
        std::mt19937 random(7);
        IncidentCacheReader cache;
        for (int r = 0; r < Records; ++r) {
            const wxString name = wxString::Format("PAD1234567812031509%04d", r);
            Incident incident(codes, name);
            // Heart beats 110 to 170 samples apart (60 to 93 per minute): a
            // small P wave, a sharp QRS spike and a broad T wave, and noise.
            int icg = 128;
            size_t nextBeat = 0, beat = 0;
            for (size_t i = 0; i < Frames; ++i) {
                if (i == nextBeat) {
                    beat = i;
                    nextBeat = i + 110 + random() % 61;
                }
                const double t = static_cast<double>(i - beat);
                const double wave = 8 * std::exp(-(t - 10) * (t - 10) / 30) + 70 * std::exp(-(t - 30) * (t - 30) / 6) -
                                    15 * std::exp(-(t - 36) * (t - 36) / 4) + 20 * std::exp(-(t - 70) * (t - 70) / 120);
                incident.ecgMemory().AppendByte(static_cast<char>(100 + static_cast<int>(wave) + static_cast<int>(random() % 5) - 2));
                icg = std::min(255, std::max(0, icg + static_cast<int>(random() % 5) - 2));
                incident.icgMemory().AppendByte(static_cast<char>(icg));
            }
            for (int e = 0; e < Events; ++e)
                incident.evtArray().emplace_back(40 + e % 20, static_cast<int>(random() % 400), e * 200);
            incident.saveToRepository(name);
            const wxString type = cache.getNextTypeNumber(IncidentCacheReader::defaultTypeName());
            cache.addRecord(CacheDBLineEntry(name, type, "12/03/2015 09:30:05", "Doe", "Jane", "01/02/1960", "ID", "1"));
            names.Add(name);
        }
        cache.flushToFiles();
        FILE* list = std::fopen("files.txt", "w");
        for (const wxString& name : names) {
            for (const char* ext : {".header", ".dat", ".evt"})
                std::fprintf(list, "%s%s\n", name.ToStdString().c_str(), ext);
        }
        std::fclose(list);
        m_previousUI = BasicUI::Install(&ui);
    }
    ~Fixture()
    {
        BasicUI::Install(m_previousUI);
        wxSetWorkingDirectory(m_previous);
        wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE);
    }
    wxString file(const wxString& name) const { return m_dir + "/" + name; }
    // An empty installation to import into; the working directory while it lives.
    class Target {
    public:
        explicit Target(const Fixture& f) : m_home(f.m_dir)
        {
            char name[] = "target-XXXXXX";
            wxSetWorkingDirectory(m_home);
            m_dir = m_home + "/" + ::mkdtemp(name);
            wxSetWorkingDirectory(m_dir);
        }
        ~Target()
        {
            wxSetWorkingDirectory(m_home);
            wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE);
        }
        const wxString& dir() const { return m_dir; }

    private:
        wxString m_home, m_dir;
    };

    wxArrayString names;
    BenchUI ui;

private:
    wxString m_dir, m_previous;
    BasicUI::Services* m_previousUI = nullptr;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void ExportRecords(benchmark::State& state)
{
    wxLogNull quiet;
    Fixture& f = fixture();
    f.ui.chosen = f.file("bench.zor");
    for (auto _ : state) {
        IncidentCacheReader cache;
        IncidentImporterExporter exporter(cache);
        if (exporter.exportRecords(nullptr, f.names).status != IncidentImporterExporter::ExportResult::WRITTEN)
            state.SkipWithError("export failed");
    }
    state.counters["archive_MB"] = static_cast<double>(wxFileName::GetSize(f.file("bench.zor")).ToDouble()) / 1e6;
}
BENCHMARK(ExportRecords)->Unit(benchmark::kMillisecond)->MinTime(3);

void ZipCommand(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::string command = "cd " + shell(f.file("Repository")) + " && zip -q " + shell(f.file("zip.zip")) +
                                " -@ < " + shell(f.file("files.txt"));
    for (auto _ : state) {
        state.PauseTiming();
        wxRemoveFile(f.file("zip.zip"));
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("zip failed");
    }
    state.counters["archive_MB"] = static_cast<double>(wxFileName::GetSize(f.file("zip.zip")).ToDouble()) / 1e6;
}
BENCHMARK(ZipCommand)->Unit(benchmark::kMillisecond)->MinTime(3);

void ImportRecords(benchmark::State& state)
{
    wxLogNull quiet;
    Fixture& f = fixture();
    if (!wxFileExists(f.file("bench.zor")))
        state.SkipWithError("no archive: run ExportRecords first");
    for (auto _ : state) {
        state.PauseTiming();
        {
            Fixture::Target target(f);
            IncidentCacheReader cache;
            f.ui.chosen = f.file("bench.zor");
            state.ResumeTiming();
            IncidentImporterExporter importer(cache);
            if (importer.importRecords(nullptr).addedNames.size() != static_cast<size_t>(Records))
                state.SkipWithError("import failed");
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(ImportRecords)->Unit(benchmark::kMillisecond)->MinTime(3);

void UnzipCommand(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        {
            Fixture::Target target(f);
            const std::string command = "unzip -q " + shell(f.file("bench.zor")) + " -d " + shell(target.dir());
            state.ResumeTiming();
            if (std::system(command.c_str()) != 0)
                state.SkipWithError("unzip failed");
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(UnzipCommand)->Unit(benchmark::kMillisecond)->MinTime(3);
} // namespace

BENCHMARK_MAIN();
