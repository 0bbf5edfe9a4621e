// corda-fuzz-seeds: writes seed inputs for the fuzz harnesses, made by the
// program's own writers, into OUT/<harness>/ as files named "made-*", each in
// its harness's input layout, valid ones and a few damaged copies:
//   wfdbrecord  two records saved by Incident::saveToRepository (ECG and ICG
//               with a voice recording; ECG only): header, 0x01, signal file;
//               damaged: the signal file cut short, one sample changed
//   auwav       the saved voice recording (AUWrite); damaged: cut short, and a
//               data size larger than the file
//   cachedb     the record cache of both records after flushToFiles:
//               "cache.index", 0x01, "cache.db"; the same in ISO 8859-1 (as
//               older installations wrote it); cut in the middle of a line
//   archive     the export of both records (IncidentImporterExporter);
//               damaged: cut before its directory, a byte of the first
//               entry's data changed
//   detailsdb   the "details.db" lines of both records; cut in a field
//   cardfiles   memory cards of CardSynthesizer (rescue and automatic start):
//               two lengths, config.dat, events.dat, data.dat; damaged: the
//               card maker's faults
// The records are made in a scratch working directory, which is removed.
// The tests replay what it makes (fuzz_seeds, then fuzz_replay_<harness>);
// `corda-fuzz-seeds fuzz/corpus` refreshes the ones kept in the project.
//   corda-fuzz-seeds OUT

#include "BasicUI.h"
#include "CardSynthesizer.h"
#include "FixedClock.h"
#include "FuzzScratch.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "IncidentImporterExporter.h"
#include "PadImageBuilder.h"
#include "RecordDetails.h"
#include "VeyEventConfig.h"
#include "WFDBWrapper.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/log.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

fs::path g_out;
bool g_failed = false;

void fail(const std::string& what)
{
    std::fprintf(stderr, "corda-fuzz-seeds: %s\n", what.c_str());
    g_failed = true;
}

Bytes readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void put(const std::string& harness, const std::string& name, const Bytes& bytes)
{
    const fs::path folder = g_out / harness;
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::ofstream out(folder / ("made-" + name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush())
        fail("cannot write " + (folder / name).string());
}

Bytes flipped(Bytes bytes, size_t at)
{
    if (at < bytes.size())
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
    return bytes;
}

// The saved records: name, whether it has an ICG and a voice recording, and
// its cache line's patient fields.
struct RecordPlan {
    const char* name;
    bool icg;
    bool voice;
    const char* date;
    const char* surname;
    const char* forename;
};
const RecordPlan RECORDS[] = {
    {"PAD31415926150312093005", true, true, "12 Mar 2015 09:30:05 UTC", "M\xC3\xBCller", "Zo\xC3\xAB"},
    {"PAD31415926150313174512", false, false, "13 Mar 2015 17:45:12 UTC", "", ""},
};

constexpr double PI = 3.14159265358979323846;

// A beat every 0.8 s on a slow baseline wander, a shock's step half-way.
unsigned char ecgSample(size_t i)
{
    const double t = static_cast<double>(i) / WFDBWrapper::AED_SAMPLE_FREQ;
    const double phase = std::fmod(t, 0.8);
    double v = 127 + 6 * std::sin(2 * PI * 0.3 * t);
    if (phase < 0.04)
        v += 90 * std::sin(PI * phase / 0.04);
    if (i > 600)
        v -= 20;
    return static_cast<unsigned char>(std::lround(std::min(255.0, std::max(0.0, v))));
}

bool saveRecord(const VeyEventConfig& codes, const RecordPlan& plan)
{
    Incident incident(codes, plan.name);
    const size_t frames = plan.icg ? 900 : 700;
    for (size_t i = 0; i < frames; ++i) {
        incident.ecgMemory().AppendByte(static_cast<char>(ecgSample(i)));
        if (plan.icg)
            incident.icgMemory().AppendByte(static_cast<char>(120 + 8 * std::sin(i / 9.0)));
    }
    using namespace PadImage;
    const int script[][3] = {{PADS_ON, 0, 20},  {ENERGY, 150, 180}, {CHARGED, 0, 420},
                             {SHOCK, 150, 600}, {MONITOR, 0, 640},  {UNKNOWN, 7, 700}};
    for (const auto& e : script)
        incident.evtArray().push_back(SectorEvent(e[0], e[1], e[2]));
    if (plan.voice) {
        for (int i = 0; i < 400; ++i)
            incident.spkMemory().AppendByte(static_cast<char>(128 + 60 * std::sin(i / 3.0) * (i % 100 < 60)));
        if (incident.convertAudioData() != 2)
            return false;
    }
    return incident.saveToRepository(plan.name) == (plan.voice ? 4 : 0);
}

// Answers the export's file chooser with one path; shows nothing.
class ExportTo final : public BasicUI::Services {
public:
    explicit ExportTo(const wxString& path) : m_path(path) { mp_previous = BasicUI::Install(this); }
    ~ExportTo() override { BasicUI::Install(mp_previous); }
    void Yield() override {}
    void BeginBusyCursor() override {}
    void EndBusyCursor() override {}
    void ShowBusyNotice(const wxString&) override {}
    void HideBusyNotice() override {}
    std::unique_ptr<BasicUI::Progress> MakeProgress(const wxString&, const wxString&, int maximum,
                                                    unsigned) override
    {
        return BasicUI::MakeSilentProgress(maximum);
    }
    wxString ChooseFile(wxWindow*, const BasicUI::FileRequest&) override { return m_path; }

private:
    wxString m_path;
    BasicUI::Services* mp_previous;
};

// Header, 0x01, signal file: the wfdbrecord harness's input.
Bytes recordInput(const std::string& name)
{
    return readFile("Repository/" + name + ".header") + '\x01' + readFile("Repository/" + name + ".dat");
}

void makeRecordSeeds(const VeyEventConfig& codes)
{
    IncidentCacheReader cache;
    wxString details;
    wxArrayString names;
    for (const RecordPlan& plan : RECORDS) {
        if (!saveRecord(codes, plan)) {
            fail(std::string("cannot save ") + plan.name);
            return;
        }
        const wxString type = IncidentCacheReader::defaultTypeName();
        const CacheDBLineEntry line(plan.name, cache.getNextTypeNumber(type), plan.date,
                                    wxString::FromUTF8(plan.surname), wxString::FromUTF8(plan.forename),
                                    plan.voice ? "01/02/1960" : "", plan.voice ? "ID 7" : "", "31415926");
        if (cache.addRecord(line) != IncidentCacheReader::ADD_OK) {
            fail(std::string("cannot add the cache line of ") + plan.name);
            return;
        }
        details += RecordDetails::formatLine(line);
        names.Add(plan.name);
    }
    if (cache.flushToFiles() != 1)
        fail("cannot write the record cache");

    const Bytes withIcg = recordInput(RECORDS[0].name);
    const Bytes ecgOnly = recordInput(RECORDS[1].name);
    put("wfdbrecord", "ecg-icg", withIcg);
    put("wfdbrecord", "ecg", ecgOnly);
    put("wfdbrecord", "ecg-icg-short-signal", withIcg.substr(0, withIcg.size() - 700));
    put("wfdbrecord", "ecg-changed-sample", flipped(ecgOnly, ecgOnly.size() - 100));

    const Bytes au = readFile(std::string("Repository/") + RECORDS[0].name + ".au");
    put("auwav", "voice.au", au);
    put("auwav", "voice-cut.au", au.substr(0, au.size() / 2));
    Bytes oversized = au;
    if (oversized.size() > 12)
        oversized[9] = static_cast<char>(oversized[9] + 1); // data size + 65536
    put("auwav", "voice-size-beyond-file.au", oversized);

    const Bytes index = readFile("cache.index");
    const Bytes db = readFile("cache.db");
    put("cachedb", "two-records", index + '\x01' + db);
    const wxString latin1Index = wxString::FromUTF8(index.data(), index.size());
    const wxString latin1Db = wxString::FromUTF8(db.data(), db.size());
    put("cachedb", "two-records-latin1",
        Bytes(latin1Index.mb_str(wxConvISO8859_1)) + '\x01' + Bytes(latin1Db.mb_str(wxConvISO8859_1)));
    put("cachedb", "cut-line", index + '\x01' + db.substr(0, db.size() - 40));

    const wxScopedCharBuffer detailsBytes = details.utf8_str();
    const Bytes detailsText(detailsBytes.data(), detailsBytes.length());
    put("detailsdb", "two-lines", detailsText);
    put("detailsdb", "cut-in-field", detailsText.substr(0, detailsText.size() - 30));

    {
        ExportTo services(wxGetCwd() + "/export.zor");
        IncidentImporterExporter exporter(cache);
        if (exporter.exportRecords(nullptr, names).status != IncidentImporterExporter::ExportResult::WRITTEN)
            fail("cannot export the records");
    }
    const Bytes archive = readFile("export.zor");
    put("archive", "export.zor", archive);
    put("archive", "export-cut.zor", archive.substr(0, archive.size() * 2 / 3));
    // The first entry's data begins after its local header (30 bytes), name and extra field.
    const size_t firstData = archive.size() > 30 ? 30 + static_cast<unsigned char>(archive[26]) +
                                                       static_cast<unsigned char>(archive[28]) + 8
                                                 : 0;
    put("archive", "export-damaged-entry.zor", flipped(archive, firstData));
}

// Two lengths (big-endian), config.dat, events.dat, data.dat: the cardfiles harness's input.
Bytes cardInput(const CardOptions& options)
{
    CardSynthesizer card(options);
    std::string error;
    if (!card.build(error)) {
        fail("cannot make a card: " + error);
        return Bytes();
    }
    const Bytes config(card.config().begin(), card.config().end());
    const Bytes events(card.events().begin(), card.events().end());
    Bytes data(card.signal().begin(), card.signal().end());
    data.append(static_cast<size_t>(card.dataPadding()), '\0');
    data.append(card.fat().begin(), card.fat().end());
    // The faults that cut files, as CardSynthesizer::write applies them.
    const CardFaults& f = options.faults;
    auto cut = [](const Bytes& file, long long length) {
        return length >= 0 && static_cast<size_t>(length) < file.size() ? file.substr(0, length) : file;
    };
    const Bytes files[] = {cut(config, f.configLength), cut(events, f.eventsLength), cut(data, f.dataLength)};
    Bytes input;
    for (int k = 0; k < 2; ++k) {
        input += static_cast<char>(files[k].size() >> 8);
        input += static_cast<char>(files[k].size() & 0xFF);
    }
    return input + files[0] + files[1] + files[2];
}

void makeCardSeeds(const std::string& catalogue)
{
    CardOptions options;
    options.cataloguePath = catalogue;
    CardIncidentSpec rescue;
    rescue.incident.startUtc = {2015, 3, 12, 9, 30, 5};
    PadRhythmStep vf{PadRhythm::VentricularFibrillation, 3.0};
    vf.analyse = true;
    vf.shockAtEnd = true;
    rescue.incident.script = {vf, PadRhythmStep{PadRhythm::Sinus, 2.0, 80}};
    CardIncidentSpec selfTest;
    selfTest.incident.startUtc = {2015, 3, 13, 3, 0, 0};
    selfTest.incident.autoStart = true;
    selfTest.incident.selfTestPassed = false;
    options.incidents = {rescue, selfTest};
    put("cardfiles", "rescue-and-self-test", cardInput(options));

    struct Damage {
        const char* name;
        void (*apply)(CardFaults&);
    };
    const Damage damages[] = {
        {"fat-overlap", [](CardFaults& f) { f.fatOverlap = 1; }},
        {"entry-beyond-files", [](CardFaults& f) { f.entryBeyondFiles = true; }},
        {"no-fat-signature", [](CardFaults& f) { f.noFatSignature = true; }},
        {"short-config", [](CardFaults& f) { f.configLength = 1040; }},
        {"short-events", [](CardFaults& f) { f.eventsLength = 700; }},
    };
    for (const Damage& d : damages) {
        CardOptions damaged = options;
        d.apply(damaged.faults);
        put("cardfiles", d.name, cardInput(damaged));
    }
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit(argc, argv);
    if (argc != 2 || !toolkit.IsOk()) {
        std::fprintf(stderr, "usage: corda-fuzz-seeds OUT\n");
        return 2;
    }
    g_out = fs::absolute(argv[1]);
    wxLogNull quiet;
    if (!wxSetWorkingDirectory(FuzzScratch::Folder())) {
        fail("cannot enter the scratch folder");
        return 1;
    }
    const FixedClock savedAt(2015, 3, 13, 18, 0, 0); // the records' base time
    std::ofstream("test.conf") << PadImage::TestCatalogue();
    const VeyEventConfig codes(wxString("test.conf"));
    if (!codes.didInitialise())
        fail("cannot read the test catalogue");
    else
        makeRecordSeeds(codes);
    makeCardSeeds(CORDA_SOURCE_DIR "/data/VeyOptions/en_veyoptions.conf");
    return g_failed ? 1 : 0;
}
