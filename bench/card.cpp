// Listing a memory card of 200 incidents (user and automatic starts in turn)
// whose data.dat is 128 MiB: the table at the end of data.dat and the
// start-up sectors of events.dat are read, nothing else. Reports the
// resident memory the listing added. And refusing a damaged 64 GiB card.

#include "CardSynthesizer.h"
#include "FATController.h"
#include "VeyEventConfig.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace {
long residentKiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

void ListCard200Incidents128MiB(benchmark::State& state)
{
    wxLogNull quiet;
    char dirTemplate[] = "/tmp/corda-bench-card-XXXXXX";
    const std::string dir = ::mkdtemp(dirTemplate);
    const std::string catalogue = CORDA_SOURCE_DIR "/data/VeyOptions/en_veyoptions.conf";
    CardOptions o;
    o.cataloguePath = catalogue;
    o.dataSize = 128LL * 1024 * 1024;
    for (int i = 0; i < 200; ++i) {
        CardIncidentSpec c;
        c.incident.startUtc = PadDateTime{2024, 1 + i / 28 % 12, 1 + i % 28, 10, 0, 0};
        c.incident.autoStart = i % 2 == 1;
        c.incident.script = {PadRhythmStep{PadRhythm::PadsOff, 6.0}};
        o.incidents.push_back(c);
    }
    CardSynthesizer card(o);
    std::string error;
    if (!card.build(error) || !card.write(dir, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    VeyEventConfig codes(wxString::FromUTF8(catalogue.c_str()));
    FATController fc(codes);
    const long before = residentKiB();
    for (auto _ : state) {
        if (fc.fillCRIncidentList(wxString::FromUTF8(dir.c_str())) != 0 || fc.getList().size() != 200)
            state.SkipWithError("listing failed");
    }
    state.counters["rss_growth_KiB"] = double(residentKiB() - before);
    wxFileName::Rmdir(wxString::FromUTF8(dir.c_str()), wxPATH_RMDIR_RECURSIVE);
}
BENCHMARK(ListCard200Incidents128MiB)->Unit(benchmark::kMillisecond);

// A damaged card: sparse 64 GiB data.dat and events.dat, config.dat naming
// their ends as the write positions, the last incident an automatic start
// without a self-test record. Refused as larger than any PDU card, unread.
void ListDamaged64GiBCard(benchmark::State& state)
{
    wxLogNull quiet;
    char dirTemplate[] = "/tmp/corda-bench-card-XXXXXX";
    const std::string dir = ::mkdtemp(dirTemplate);
    const std::string catalogue = CORDA_SOURCE_DIR "/data/VeyOptions/en_veyoptions.conf";
    const long long size = 64LL * 1024 * 1024 * 1024;
    CardOptions o;
    o.cataloguePath = catalogue;
    o.dataSize = size;
    o.eventsSize = size;
    o.faults.signalEnd = size / 512 - 2;
    o.faults.eventEnd = size / 512 - 1;
    CardIncidentSpec user, automatic;
    user.incident.startUtc = PadDateTime{2024, 6, 1, 10, 0, 0};
    automatic.incident.startUtc = PadDateTime{2024, 6, 2, 3, 0, 0};
    automatic.incident.autoStart = true;
    automatic.selfTestParam = -1;
    o.incidents = {user, automatic};
    CardSynthesizer card(o);
    std::string error;
    if (!card.build(error) || !card.write(dir, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    VeyEventConfig codes(wxString::FromUTF8(catalogue.c_str()));
    FATController fc(codes);
    for (auto _ : state) {
        if (fc.fillCRIncidentList(wxString::FromUTF8(dir.c_str())) != FATController::CARD_DAMAGED)
            state.SkipWithError("the card was not refused");
    }
    wxFileName::Rmdir(wxString::FromUTF8(dir.c_str()), wxPATH_RMDIR_RECURSIVE);
}
BENCHMARK(ListDamaged64GiBCard)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
