// Listing and reading the incidents of a PDU memory card, on card folders
// written by the card maker (CardSynthesizer), including damaged and hostile
// cards; and finding the card among candidate folders.

#include "CardLocator.h"
#include "CardTesting.h"
#include "Incident.h"
#include "../core/LogCapture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>

// The demo card's layout from the synthesizer is the reference here. Each listed item must match
// its incident's sectors, serial, start kind, verdict and start time, in the same order.
TEST_F(FATControllerCard, DemoCardListsItsIncidentsAndReadsOne)
{
    std::unique_ptr<CardSynthesizer> card;
    CardOptions o;
    o.demo = true;
    const wxString folder = make(o, &card);
    // A return of 0 means success, and the list is then read back through getList.
    ASSERT_EQ(fc->fillCRIncidentList(folder), 0);
    const ArrayOfIncidentItems& list = fc->getList();
    const auto& layout = card->layout();
    ASSERT_EQ(list.size(), layout.size());
    // rescue, asystole, automatic start passed, failed, failed by its service prompt
    const bool autoStarts[] = {false, false, true, true, true};
    // Only the fourth incident, the automatic start that passed, has a true verdict; user starts
    // report false.
    const bool passed[] = {false, false, true, false, false};
    for (size_t i = 0; i < list.size(); ++i) {
        const IncidentItem& item = list[i];
        // SCOPED_TRACE tags every failure with the incident index, so a mismatch points at one
        // incident.
        SCOPED_TRACE(i);
        EXPECT_TRUE(item.isPDUIncident());
        EXPECT_EQ(item.getEvtSector(), layout[i].eventStartSector);
        EXPECT_EQ(item.getEcgSector(), layout[i].signalStartSector);
        EXPECT_EQ(item.getSpkSector(), layout[i].speechWord);
        EXPECT_EQ(item.getEcgEndSector(), layout[i].signalLastSector);
        // Every incident but the last ends where the next begins; the last where config.dat says.
        EXPECT_EQ(item.getEvtEndSector(), i + 1 < list.size() ? layout[i + 1].eventStartSector - 1 : layout[i].eventLastSector);
        EXPECT_EQ(item.getSerNo(), "31415926");
        EXPECT_EQ(item.getIsAutoStart(), autoStarts[i]);
        EXPECT_EQ(item.getAutoStartResult(), passed[i]);
        const PadDateTime& t = layout[i].pad.startUtc;
        // Both sides are formatted in UTC, so the check holds in any local zone and the item's
        // time must equal the pad's startUtc fields to the second.
        EXPECT_EQ(item.getIncTime().Format("%Y-%m-%d %H:%M:%S", wxDateTime::UTC),
                  wxString::Format("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second));
    }

    // The rescue's events and both channels, byte for byte.
    Incident incident(*codes, "PDU");
    // Index 0 is the rescue. The same folder that was listed is passed again, and 0 means the
    // incident was filled.
    ASSERT_EQ(fc->fillCRIncident(incident, 0, folder), 0);
    const CardIncidentLayout& L = layout[0];
    // Each event sector gives 50 events, so events spanning, say, sectors 3 to 7 would give 5 × 50
    // = 250 entries.
    EXPECT_EQ(incident.evtArray().size(), size_t(L.eventLastSector - L.eventStartSector + 1) * 50);
    // A 512-byte signal sector holds 256 interleaved byte pairs, so pairs is the sample count of
    // each channel.
    const size_t pairs = size_t(L.signalLastSector - L.signalStartSector + 1) * 256;
    ASSERT_EQ(incident.ecgMemory().GetDataLen(), pairs);
    ASSERT_EQ(incident.icgMemory().GetDataLen(), pairs);
    const unsigned char* ecg = static_cast<const unsigned char*>(incident.ecgMemory().GetData());
    const unsigned char* icg = static_cast<const unsigned char*>(incident.icgMemory().GetData());
    // raw points at the incident's first signal sector in the synthesized data. ECG sample k is
    // byte 2k and ICG sample k is byte 2k+1, so k = 3 takes bytes 6 and 7.
    const unsigned char* raw = card->signal().data() + size_t(L.signalStartSector) * 512;
    for (size_t k = 0; k < pairs; ++k) {
        // ASSERT stops at the first differing byte, so one bad sector does not flood the log with
        // thousands of failures.
        ASSERT_EQ(ecg[k], raw[2 * k]) << k;
        ASSERT_EQ(icg[k], raw[2 * k + 1]) << k;
    }
}

// Each case builds a one-incident card where only the speech word varies, so any change in the
// automatic-start flag comes from that word alone.
TEST_F(FATControllerCard, FatEntryFieldsAndSpeechWords)
{
    struct Case {
        int speechWord;
        bool autoStart;
    };
    // 256-511 and a high byte of 17 mark automatic starts.
    const Case cases[] = {{5, false}, {255, false}, {256, true}, {511, true}, {512, false},
                          {517, false}, {4357, true}, {4607, true}, {4608, false}};
    for (const Case& c : cases) {
        CardIncidentSpec plan = userStart(1);
        plan.eventGap = 12;
        plan.signalGap = 36;
        plan.speechWord = c.speechWord;
        // The entry holds 2000, 13700 and the speech word.
        ASSERT_EQ(fc->fillCRIncidentList(make({plan})), 0) << c.speechWord;
        ASSERT_EQ(fc->getList().size(), 1u);
        const IncidentItem& item = fc->getList()[0];
        // 2000 − 12 = 1988 and 13700 − 36 = 13664, so each listed sector is the entry value less
        // those amounts: here 12 and 36.
        EXPECT_EQ(item.getEvtSector(), 12);
        EXPECT_EQ(item.getEcgSector(), 36);
        EXPECT_EQ(item.getSpkSector(), c.speechWord);
        // Worked through: 4357 is 17 × 256 + 5, whose high byte is 17, so it is automatic. 4608 is
        // 18 × 256, in neither range, so it is a user start. 512 lies just above 511.
        EXPECT_EQ(item.getIsAutoStart(), c.autoStart) << c.speechWord;
        EXPECT_TRUE(item.getIncTime().IsValid());
    }
}

// Every case puts a user start after the automatic start, so the automatic start is never the
// card's last incident and its end comes from the next table entry.
TEST_F(FATControllerCard, AutomaticStartVerdicts)
{
    struct Case {
        const char* what;
        CardIncidentSpec plan;
        bool passed;
    };
    const Case cases[] = {
        // The self-test record decides: only the parameter 1 is a pass.
        {"EV_BASIC_ST_PASSED 1", autoStart(1, 1), true},
        {"EV_BASIC_ST_PASSED 0", autoStart(1, 0), false},
        {"EV_BASIC_ST_PASSED 2", autoStart(1, 2), false},
        // Without it, the voice prompts decide, the first of 18, 25, 54 met.
        {"prompt 54", autoStart(1, -1, {54}), true},
        {"prompt 18", autoStart(1, -1, {18}), false},
        {"prompt 25", autoStart(1, -1, {25}), false},
        {"54 before 18", autoStart(1, -1, {54, 18}), true},
        {"25 before 54", autoStart(1, -1, {25, 54}), false},
        // The record wins over the prompts.
        {"record 1, prompt 18", autoStart(1, 1, {18}), true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(fc->fillCRIncidentList(make({c.plan, userStart(2)})), 0) << c.what;
        ASSERT_EQ(fc->getList().size(), 2u) << c.what;
        // The first item is always the automatic start under test; only its verdict changes from
        // case to case.
        EXPECT_TRUE(fc->getList()[0].getIsAutoStart()) << c.what;
        EXPECT_EQ(fc->getList()[0].getAutoStartResult(), c.passed) << c.what;
    }
}

// fatOverlap moves the table's second entry inside the automatic start, so it begins before that
// incident's parameters have been read.
TEST_F(FATControllerCard, TableThatDisagreesWithTheEventFile)
{
    // The second entry starts at the automatic start's second sector: no room for it.
    CardOptions o;
    o.incidents = {userStart(1), autoStart(2), userStart(3)};
    o.faults.fatOverlap = 2;
    LogCapture log;
    // The mismatch shows both in the return code and in the log, while the items built before it
    // are kept.
    EXPECT_EQ(fc->fillCRIncidentList(make(o)), FATController::TABLE_MISMATCH);
    EXPECT_TRUE(log.has("FAT table indicates next incident begins before all parameters have been found"));
    EXPECT_EQ(fc->getList().size(), 3u); // the list stays as far as it was built

    // Two one-sector user starts side by side are fine.
    EXPECT_EQ(fc->fillCRIncidentList(make({userStart(1), userStart(2)})), 0);
}

// A repeated table entry is dropped with a log line instead of failing the listing, so two
// incidents still list as two.
TEST_F(FATControllerCard, DuplicateEntryIsSkipped)
{
    CardOptions o;
    o.incidents = {userStart(1), userStart(2)};
    o.faults.duplicateEntry = true;
    LogCapture log;
    ASSERT_EQ(fc->fillCRIncidentList(make(o)), 0);
    EXPECT_EQ(fc->getList().size(), 2u);
    EXPECT_TRUE(log.has("Duplicate FAT Table Entry!"));
}

TEST_F(FATControllerCard, TableSpanningBlocks)
{
    // 55 entries: the last block holds 50, the one before it 5 more.
    CardOptions o;
    CardIncidentSpec plan = userStart(1);
    plan.eventGap = 60;
    o.incidents = {plan};
    // Event value 1988 + i lists as sector i. Speech words 4608 + i keep every entry distinct, so
    // none is dropped as a duplicate.
    for (uint32_t i = 0; i < 55; ++i)
        o.fat.push_back({1988 + i, 13664, uint16_t(4608 + i)});
    // The list must gather both blocks, 5 + 50 entries, and keep table order, as the check of each
    // index's sector shows.
    ASSERT_EQ(fc->fillCRIncidentList(make(o)), 0);
    ASSERT_EQ(fc->getList().size(), 55u);
    for (int i = 0; i < 55; ++i)
        EXPECT_EQ(fc->getList()[size_t(i)].getEvtSector(), i);
}

TEST_F(FATControllerCard, DamagedAndHostileCards)
{
    struct Case {
        const char* what;
        CardFaults faults;
        int result;
        size_t listed; // a damaged card loses no incident its table names
    };
    // faults builds a CardFaults through a lambda that sets one field, which keeps each case to
    // one line.
    auto faults = [](auto set) {
        CardFaults f;
        set(f);
        return f;
    };
    // Losing the table at the end of data.dat gives NO_INCIDENTS. Damage to events.dat or
    // config.dat still lists all three incidents, and an entry beyond the files adds a fourth that
    // must still be readable.
    const Case cases[] = {
        {"data.dat cut inside its signal: no table", faults([](CardFaults& f) { f.dataLength = 5000; }), FATController::NO_INCIDENTS, 0},
        {"data.dat empty", faults([](CardFaults& f) { f.dataLength = 0; }), FATController::NO_INCIDENTS, 0},
        {"no FAT signature", faults([](CardFaults& f) { f.noFatSignature = true; }), FATController::NO_INCIDENTS, 0},
        {"events.dat cut inside its second sector", faults([](CardFaults& f) { f.eventsLength = 700; }), 0, 3},
        {"events.dat empty", faults([](CardFaults& f) { f.eventsLength = 0; }), 0, 3},
        {"config.dat of 100 bytes", faults([](CardFaults& f) { f.configLength = 100; }), 0, 3},
        {"config.dat of 1040 bytes", faults([](CardFaults& f) { f.configLength = 1040; }), 0, 3},
        {"config.dat empty", faults([](CardFaults& f) { f.configLength = 0; }), 0, 3},
        {"entry beyond the files", faults([](CardFaults& f) { f.entryBeyondFiles = true; }), 0, 4},
    };
    for (const Case& c : cases) {
        CardOptions o;
        // Two user starts of different lengths around an automatic start give incidents of unequal
        // size, so each cut falls inside a particular incident.
        o.incidents = {userStart(1, 20.0), autoStart(2), userStart(3, 12.0)};
        o.faults = c.faults;
        const wxString folder = make(o);
        // The sizes are taken after make, from the damaged files, so the bounds below reflect what
        // is really on disk.
        const wxULongLong eventsSize = wxFileName::GetSize(FATController::cardFile(folder, "events.dat"));
        const wxULongLong dataSize = wxFileName::GetSize(FATController::cardFile(folder, "data.dat"));
        ASSERT_EQ(fc->fillCRIncidentList(folder), c.result) << c.what;
        EXPECT_EQ(fc->getList().size(), c.listed) << c.what;
        // Every incident listed can be read, and gives only what lies in the files.
        for (size_t i = 0; i < fc->getList().size(); ++i) {
            Incident incident(*codes, "PDU");
            ASSERT_EQ(fc->fillCRIncident(incident, int(i), folder), 0) << c.what << " " << i;
            // Each 50 events come from one 512-byte sector, so events / 50 × 512 bytes must fit
            // within events.dat.
            EXPECT_LE(incident.evtArray().size() / 50 * 512, eventsSize.GetValue()) << c.what;
            // Each ECG byte pairs with an ICG byte, so twice the ECG length is the number of
            // signal bytes read, and it cannot exceed data.dat.
            EXPECT_LE(incident.ecgMemory().GetDataLen() * 2, dataSize.GetValue()) << c.what;
            // An item without ECG must read back with no ECG data at all.
            if (!fc->getList()[i].hasEcg()) {
                EXPECT_EQ(incident.ecgMemory().GetDataLen(), 0u) << c.what;
            }
        }
    }
}

TEST_F(FATControllerCard, ShortConfigLeavesTheLastIncidentOpenAndTheSerialUnknown)
{
    CardOptions o;
    o.incidents = {userStart(1), userStart(2)};
    o.faults.configLength = 1040;
    // At 1040 bytes, config.dat reaches past offset 104 but ends before the serial's last byte at
    // 1042.
    ASSERT_EQ(fc->fillCRIncidentList(make(o)), 0);
    // Offsets 100 and 104 are there; the serial at 1035-1042 is not.
    EXPECT_TRUE(fc->getList()[1].hasEcg());
    EXPECT_EQ(fc->getList()[1].getSerNo(), "Unknown");

    // At 100 bytes, offset 100 itself is gone. The last incident therefore has no end and no
    // signal, while the first is still closed by the second's start.
    o.faults.configLength = 100;
    ASSERT_EQ(fc->fillCRIncidentList(make(o)), 0);
    EXPECT_TRUE(fc->getList()[0].hasEcg());
    EXPECT_FALSE(fc->getList()[1].hasEcg());
    EXPECT_EQ(fc->getList()[1].getEcgSamples(), 0);
}

TEST_F(FATControllerCard, HostileTableValues)
{
    CardOptions o;
    o.incidents = {userStart(1)};
    o.incidents[0].eventGap = 4;
    // Sector numbers below the biases, at the top of the range, and a full table of one block.
    o.fat = {{1, 0, 0xFFFF}, {0xFFFFFFFF, 0xFFFFFFFF, 300}, {1988, 13664, 4608}};
    const wxString folder = make(o);
    // Listing still returns 0. Values below the biases or at 0xFFFFFFFF give items with no signal
    // and no events rather than a failed listing.
    ASSERT_EQ(fc->fillCRIncidentList(folder), 0);
    ASSERT_EQ(fc->getList().size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(fc->getList()[i].hasEcg()) << i;
        EXPECT_FALSE(fc->getList()[i].hasEvt()) << i;
        Incident incident(*codes, "PDU");
        // Reading those items returns 0 with empty buffers.
        EXPECT_EQ(fc->fillCRIncident(incident, int(i), folder), 0);
        EXPECT_EQ(incident.ecgMemory().GetDataLen(), 0u);
        EXPECT_EQ(incident.evtArray().size(), 0u);
    }

    // A data.dat that is one FAT block of 50 entries: the walk ends at the file's start.
    std::string block(512, '\0');
    // The block starts with the "FAT" signature. Its 50 ten-byte entries begin at offset 8 and end
    // at 508, inside the 512 bytes.
    block.replace(0, 3, "FAT");
    for (int j = 0; j < 50; ++j) {
        block[size_t(8 + 10 * j)] = 1;
        block[size_t(8 + 10 * j + 3)] = char(j + 1); // distinct entries
    }
    // data.dat is exactly this one block, and events.dat is 60 sectors of 0xFF bytes.
    ASSERT_TRUE(dir.write("card1/data.dat", block));
    ASSERT_TRUE(dir.write("card1/events.dat", std::string(60 * 512, '\xFF')));
    // All 50 entries must be listed, none lost at the start of the file.
    EXPECT_EQ(fc->fillCRIncidentList(dir.file("card1")), 0);
    EXPECT_EQ(fc->getList().size(), 50u);
}

TEST_F(FATControllerCard, MissingFilesAndFilesThatAreNotFiles)
{
    const wxString folder = make({userStart(1), userStart(2)});
    ASSERT_EQ(fc->fillCRIncidentList(folder), 0);
    // Each card file in turn is moved aside and then restored, so only one is missing at a time
    // and the next iteration starts with a whole card.
    for (const char* name : {"config.dat", "events.dat", "data.dat"}) {
        const wxString path = FATController::cardFile(folder, name);
        const wxString aside = path + ".aside";
        ASSERT_TRUE(wxRenameFile(path, aside));
        EXPECT_EQ(fc->fillCRIncidentList(folder), FATController::CARD_FILE_MISSING) << name;
        // A FIFO in the file's place neither blocks nor counts as the file.
        ASSERT_EQ(::mkfifo(path.fn_str(), 0600), 0);
        EXPECT_EQ(fc->fillCRIncidentList(folder), FATController::CARD_FILE_MISSING) << name;
        ::unlink(path.fn_str());
        // The FIFO is unlinked first, so the rename puts the real file back into an empty place.
        ASSERT_TRUE(wxRenameFile(aside, path));
    }
    // The card taken out between listing and viewing.
    ASSERT_EQ(fc->fillCRIncidentList(folder), 0);
    // Deleting events.dat after a good listing leaves the list pointing at a card that is no
    // longer whole. The read must report the missing file, while an index beyond the two items
    // gives NO_SUCH_INCIDENT.
    ASSERT_TRUE(wxRemoveFile(FATController::cardFile(folder, "events.dat")));
    Incident incident(*codes, "PDU");
    EXPECT_EQ(fc->fillCRIncident(incident, 0, folder), FATController::CARD_FILE_MISSING);
    EXPECT_EQ(fc->fillCRIncident(incident, 5, folder), FATController::NO_SUCH_INCIDENT);
}

TEST_F(FATControllerCard, PadsOnAndBatteryUse)
{
    // Only a rescue attaches the pads.
    CardOptions rescue;
    rescue.demo = true;
    // The demo card, whose rescue attaches the pads, gives 1; a card holding only automatic starts
    // gives 0.
    EXPECT_EQ(fc->SearchForPadsOn(make(rescue)), 1);
    EXPECT_EQ(fc->SearchForPadsOn(make({autoStart(1), autoStart(2)})), 0);

    struct Case {
        std::vector<double> speechEnds;
        float percent;
    };
    // Seconds of recording: below 2160 count nothing, from there on 5 % per 2160 s.
    const Case cases[] = {{{2000}, 0.0f}, {{1000, 1159}, 0.0f}, {{2160}, 5.0f}, {{4320}, 10.0f}, {{1000, 1200}, 5.0926f}};
    // Seconds are summed across incidents. 1000 + 1200 = 2200 s gives 2200 / 2160 × 5 ≈ 5.0926 %,
    // while 1000 + 1159 = 2159 s stays below the threshold and counts 0.
    for (const Case& c : cases) {
        std::vector<CardIncidentSpec> list;
        for (double s : c.speechEnds) {
            list.push_back(userStart(1));
            list.back().speechEndSeconds = s;
        }
        EXPECT_NEAR(fc->getPercentageUsed(make(list)), c.percent, 0.001) << c.speechEnds.front();
    }
}

// A folder counts as a card only when config.dat, events.dat and data.dat all appear among its
// first four entries. Names must match with exact case, and the order of the three does not
// matter.
TEST(CardLocator, FirstFourEntriesRule)
{
    struct Case {
        std::vector<wxString> entries;
        bool card;
    };
    const Case cases[] = {
        {{"config.dat", "events.dat", "data.dat"}, true},
        {{".Trash-1000", "data.dat", "config.dat", "events.dat", "x"}, true},
        // five entries, the files at positions 3, 4 and 5
        {{"a", "b", "config.dat", "events.dat", "data.dat"}, false},
        {{"config.dat", "events.dat", "x", "y", "data.dat"}, false},
        {{"config.dat", "events.dat"}, false},
        {{"CONFIG.DAT", "events.dat", "data.dat"}, false},
        {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardLocator::holdsCardFiles(c.entries), c.card) << c.entries.size();
}

TEST(CardLocator, CandidatesFromTheEnvironment)
{
    TestWorkDir dir(false);
    ASSERT_TRUE(dir.write("notcard/config.dat", "x"));
    ASSERT_TRUE(dir.write("notcard/events.dat", "x"));
    for (const char* name : {"config.dat", "events.dat", "data.dat"})
        ASSERT_TRUE(dir.write(wxString("card/") + name, "x"));
    // Roots are joined with ':'. The empty element between "::" is dropped, and a missing folder
    // is still a candidate, kept in the given order.
    const wxString roots = dir.file("missing") + ":" + dir.file("notcard") + "::" + dir.file("card");
    // The caller's CORDA_CARD_ROOTS is saved and later restored, or unset if it had none.
    const char* old = std::getenv("CORDA_CARD_ROOTS");
    const std::string saved = old ? old : "";
    ::setenv("CORDA_CARD_ROOTS", roots.fn_str(), 1);
    const std::vector<wxString> expected = {dir.file("missing"), dir.file("notcard"), dir.file("card")};
    EXPECT_EQ(CardLocator::candidates(), expected);
    // findCard passes over missing and over notcard, which lacks data.dat, and returns the first
    // candidate holding all three files.
    EXPECT_EQ(CardLocator::findCard(), dir.file("card"));
    ::setenv("CORDA_CARD_ROOTS", dir.file("notcard").fn_str(), 1);
    // With no card among the candidates, findCard returns an empty string.
    EXPECT_EQ(CardLocator::findCard(), wxString());
    if (old)
        ::setenv("CORDA_CARD_ROOTS", saved.c_str(), 1);
    else
        ::unsetenv("CORDA_CARD_ROOTS");
}

TEST_F(FATControllerCard, LargeCardIsListedFromItsTable)
{
    // 64 MiB of data.dat, almost all of it a hole before the table.
    std::unique_ptr<CardSynthesizer> card;
    CardOptions o;
    o.incidents = {userStart(1, 30.0), autoStart(2)};
    // This size places the table at the end of a 64 MiB file. Listing must find it there, close
    // the last incident and still give the automatic start's verdict.
    o.dataSize = 64LL * 1024 * 1024;
    const wxString folder = make(o, &card);
    ASSERT_EQ(fc->fillCRIncidentList(folder), 0);
    ASSERT_EQ(fc->getList().size(), 2u);
    EXPECT_EQ(fc->getList()[1].getEcgEndSector(), card->layout()[1].signalLastSector);
    EXPECT_TRUE(fc->getList()[1].getAutoStartResult());
}

// Each case drops one event mnemonic from the catalogue. Listing then fails without EV_SN_8, the
// pad search gives −1 without EV_PADS_ON, and the usage figure is negative without either sector
// event.
TEST_F(FATControllerCard, CatalogueWithoutTheEventsNeeded)
{
    CardOptions o;
    o.demo = true;
    const wxString folder = make(o);
    struct Case {
        const char* mnemonic;
        int list, padsOn;
        bool percentKnown;
    };
    const Case cases[] = {
        {"EV_SN_8", FATController::CARD_FILE_MISSING, 1, true},
        {"EV_PADS_ON", 0, -1, true},
        {"EV_END_SPEECH_SECTOR", 0, 1, false},
        {"EV_START_UP_ECG_SECTOR", 0, 1, false},
    };
    const std::string full = dir.read("VeyOptions/en_veyoptions.conf");
    for (const Case& c : cases) {
        std::string trimmed, line;
        std::istringstream in(full);
        // The mnemonic is matched with a tab on each side, so only the line whose field is exactly
        // that mnemonic is dropped, not one whose name merely contains it.
        while (std::getline(in, line))
            if (line.find(std::string("\t") + c.mnemonic + "\t") == std::string::npos)
                trimmed += line + "\n";
        ASSERT_TRUE(dir.write("trimmed.conf", trimmed));
        VeyEventConfig lacking(dir.file("trimmed.conf"));
        // didInitialise shows the trimmed catalogue still loads, so any difference comes from the
        // missing event rather than a broken file.
        ASSERT_TRUE(lacking.didInitialise());
        // A separate FATController built on the trimmed catalogue leaves the fixture's fc
        // untouched.
        FATController trimmedFc(lacking);
        EXPECT_EQ(trimmedFc.fillCRIncidentList(folder), c.list) << c.mnemonic;
        EXPECT_EQ(trimmedFc.SearchForPadsOn(folder), c.padsOn) << c.mnemonic;
        EXPECT_EQ(trimmedFc.getPercentageUsed(folder) >= 0.0f, c.percentKnown) << c.mnemonic;
    }
}

TEST_F(FATControllerCard, ProgressAndCancel)
{
    std::unique_ptr<CardSynthesizer> card;
    CardOptions o;
    o.incidents = {userStart(1, 200.0), userStart(2)};
    const wxString folder = make(o, &card);
    const CardIncidentLayout& L = card->layout()[0];
    // eventSectors is the number of event steps in the read, so cancelAt eventSectors + 1 lands on
    // the first signal sector.
    const int eventSectors = L.eventLastSector - L.eventStartSector + 1;
    struct Case {
        const char* what;
        int cancelAt;
        int result;
    };
    const Case cases[] = {
        {"never", 0, 0},
        {"at the first event sector", 1, FATController::CANCELLED},
        {"in the signal", eventSectors + 1, FATController::CANCELLED},
    };
    for (const Case& c : cases) {
        CancellingUI ui;
        ASSERT_EQ(fc->fillCRIncidentList(folder), 0);
        // Resetting updates after the listing makes cancelAt count only the updates of the read
        // itself.
        ui.updates = 0;
        ui.cancelAt = c.cancelAt;
        Incident incident(*codes, "PDU");
        EXPECT_EQ(fc->fillCRIncident(incident, 0, folder), c.result) << c.what;
        // Even a cancelled read has opened both progress stages: the fixed 1000-step event list,
        // and the cancellable retrieval with one step per event sector and one per signal sector.
        ASSERT_EQ(ui.titles.size(), 2u);
        EXPECT_EQ(ui.titles[0], "Building event list");
        EXPECT_EQ(ui.maxima[0], 1000);
        EXPECT_EQ(ui.titles[1], "Retrieving data from Memory Card");
        EXPECT_TRUE(ui.flags[1] & BasicUI::ProgressCanAbort);
        EXPECT_EQ(ui.maxima[1], eventSectors + L.signalLastSector - L.signalStartSector + 1);
    }
}

TEST(CardLocator, MountPointsInOrder)
{
    TestWorkDir dir(false);
    for (const char* path : {"media/user/z/x", "media/user/m/x", "media/user/file", "mnt/c/x", "mnt/B/x"})
        ASSERT_TRUE(dir.write(path, "x"));
    // Each base in turn, its folders sorted by name; files and missing bases give nothing.
    const std::vector<wxString> expected = {dir.file("media/user/m"), dir.file("media/user/z"), dir.file("mnt/B"),
                                            dir.file("mnt/c")};
    // Only folders directly under each base are returned, such as media/user/z, and never the
    // files inside them.
    EXPECT_EQ(CardLocator::foldersIn({dir.file("media/user"), dir.file("missing"), dir.file("mnt")}), expected);
}

