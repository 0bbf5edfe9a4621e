// Saving an incident as a repository record and loading it back: the files,
// the round trip, the event file, the audio, and failures that must leave no
// record and no temporary file behind.

#include "../wfdb/FixedClock.h"
#include "Incident.h"
#include "LogCapture.h"
#include "PadImageBuilder.h"
#include "TestWorkDir.h"
#include "VeyEventConfig.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wx/dir.h>
#include <wx/filename.h>

namespace {

using Names = std::vector<std::string>;

// Every name in the folder, hidden ones too.
Names entries(const wxString& folder)
{
    Names names;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
         more; more = dir.GetNext(&name))
        names.push_back(name.ToStdString());
    std::sort(names.begin(), names.end());
    return names;
}

std::string bytes(const wxMemoryBuffer& b)
{
    return std::string(static_cast<const char*>(b.GetData()), b.GetDataLen());
}

std::string str(const std::vector<int>& values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

class IncidentRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.write("test.conf", PadImage::TestCatalogue()));
        codes = std::make_unique<VeyEventConfig>(dir.file("test.conf"));
        ASSERT_TRUE(codes->didInitialise());
        ASSERT_TRUE(wxFileName::Mkdir(dir.file("tmp")));
    }
    // An incident with frames samples of ECG (and ICG), the given number of
    // raw events, and optionally a fresh audio file in "tmp".
    std::unique_ptr<Incident> incident(size_t frames, bool icg, size_t events = 3, const char* audio = nullptr)
    {
        auto in = std::make_unique<Incident>(*codes, "R");
        for (size_t i = 0; i < frames; ++i) {
            // Triangles over the whole range, in steps the format stores exactly.
            const size_t e = (i * 7) % 510, g = (i * 3) % 510;
            in->ecgMemory().AppendByte(static_cast<char>(e < 255 ? e : 510 - e));
            if (icg)
                in->icgMemory().AppendByte(static_cast<char>(g < 255 ? g : 510 - g));
        }
        for (size_t i = 0; i < events; ++i)
            in->evtArray().push_back(SectorEvent(static_cast<int32_t>(i % 3 == 2 ? 65535 : 40 + i),
                                                 static_cast<int32_t>(i) - 1, static_cast<int32_t>(i * 100)));
        if (audio) {
            dir.write("tmp/fresh.au", audio);
            setAudio(*in, "tmp/fresh.au");
        }
        return in;
    }
    // Gives the incident an audio file the way a conversion does.
    void setAudio(Incident& in, const wxString& path)
    {
        in.spkMemory(); // the conversion's own file is overwritten below
        ASSERT_EQ(in.convertAudioData(), 2);
        ASSERT_TRUE(wxCopyFile(dir.file(path), in.auCacheFileName()));
    }
    Names repository() const { return entries(dir.file("Repository")); }
    Names workingDirectory() const { return entries(dir.path()); }

    TestWorkDir dir{false};
    std::unique_ptr<VeyEventConfig> codes;
    FixedClock clock{2026, 12, 13, 14, 5, 9};
};

const Names RecordFiles = {"R.dat", "R.evt", "R.header"};
const Names RecordFilesWithAudio = {"R.au", "R.dat", "R.evt", "R.header"};
const Names WorkingDirectory = {"Repository", "test.conf", "tmp"};

} // namespace

// Signals, events and audio come back as they were saved; the save leaves
// nothing else in the repository or the working directory.
TEST_F(IncidentRepositoryTest, SaveAndLoadRoundTrip)
{
    struct Case {
        const char* what;
        bool icg;
        const char* audio;
        int saved, loaded;
    };
    const Case cases[] = {
        {"ECG only", false, nullptr, 0, 3},
        {"ECG and ICG", true, nullptr, 0, 3},
        {"ECG and ICG with audio", true, ".snd audio bytes", 4, 1},
        {"ECG with audio", false, ".snd other audio", 4, 1},
    };
    for (const Case& c : cases) {
        auto saved = incident(5000, c.icg, 7, c.audio);
        const wxString freshAudio = saved->auCacheFileName();
        ASSERT_EQ(saved->saveToRepository("R"), c.saved) << c.what;
        EXPECT_EQ(repository(), c.audio ? RecordFilesWithAudio : RecordFiles) << c.what;
        EXPECT_EQ(workingDirectory(), WorkingDirectory) << c.what;
        if (c.audio) {
            EXPECT_FALSE(wxFileExists(freshAudio)) << "a fresh conversion is moved into the repository";
            EXPECT_EQ(saved->auCacheFileName(), dir.file("Repository/R.au"));
        }

        Incident loaded(*codes, "R");
        ASSERT_EQ(loaded.loadFromRepository("R"), c.loaded) << c.what;
        EXPECT_TRUE(bytes(loaded.ecgMemory()) == bytes(saved->ecgMemory())) << c.what;
        EXPECT_EQ(loaded.hasIcgMemory(), c.icg) << c.what;
        if (c.icg) {
            EXPECT_TRUE(bytes(loaded.icgMemory()) == bytes(saved->icgMemory())) << c.what;
        }
        ASSERT_EQ(loaded.evtArray().size(), saved->evtArray().size());
        for (size_t i = 0; i < saved->evtArray().size(); ++i) {
            const SectorEvent &a = saved->evtArray()[i], &b = loaded.evtArray()[i];
            EXPECT_EQ(std::vector<int32_t>({a.getCode(), a.getParam(), a.getSamps()}),
                      std::vector<int32_t>({b.getCode(), b.getParam(), b.getSamps()}));
        }
        EXPECT_EQ(loaded.isLoadedAu(), c.audio != nullptr);
        if (c.audio) {
            EXPECT_EQ(loaded.auCacheFileName(), dir.file("Repository/R.au"));
            EXPECT_EQ(dir.read("Repository/R.au"), c.audio);
        }
        for (const std::string& name : repository())
            wxRemoveFile(dir.file("Repository/" + name));
    }
}

// Audio that came from the repository is copied, so the record it came from
// keeps it; a moved recording counts as the repository's afterwards, so
// saving the incident again copies it too.
TEST_F(IncidentRepositoryTest, AudioCopiedOrMoved)
{
    auto fresh = incident(100, true, 1, "fresh audio");
    ASSERT_EQ(fresh->saveToRepository("A"), 4);
    ASSERT_EQ(fresh->saveToRepository("B"), 4);
    EXPECT_EQ(dir.read("Repository/A.au"), "fresh audio");
    EXPECT_EQ(dir.read("Repository/B.au"), "fresh audio");

    Incident loaded(*codes, "A");
    ASSERT_EQ(loaded.loadFromRepository("A"), 1);
    ASSERT_EQ(loaded.saveToRepository("C"), 4);
    EXPECT_EQ(dir.read("Repository/A.au"), "fresh audio");
    EXPECT_EQ(dir.read("Repository/C.au"), "fresh audio");
    ASSERT_EQ(loaded.saveToRepository("A"), 4) << "saved again over the record it came from";
    EXPECT_EQ(dir.read("Repository/A.au"), "fresh audio");
}

// The event file: 10 bytes per raw event, big-endian, in list order.
TEST_F(IncidentRepositoryTest, EventFileBytes)
{
    auto in = incident(10, false, 0);
    in->evtArray() = {SectorEvent(42, 256, 100), SectorEvent(65535, -1, -1), SectorEvent(1, -2, 0x01020304)};
    ASSERT_EQ(in->saveToRepository("R"), 0);
    EXPECT_EQ(dir.read("Repository/R.evt"), str({0x00, 0x2A, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x64,
                                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFE, 0x01, 0x02, 0x03, 0x04}));
    struct stat st;
    ASSERT_EQ(::stat(dir.file("Repository").fn_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the repository holds patients' data: the user's alone";
}

// An event file that is not a whole number of records loses its last partial
// record, with warnings; a missing one fails the load with the signals loaded.
TEST_F(IncidentRepositoryTest, LoadEventFileEdgeCases)
{
    ASSERT_EQ(incident(50, false, 3)->saveToRepository("R"), 0);
    const std::string full = dir.read("Repository/R.evt");
    struct Case {
        size_t size;
        size_t records;
        const char* warning;
    };
    const Case cases[] = {{30, 3, nullptr}, {25, 2, "ends inside an event parameter"}, {21, 2, "ends inside an event code"},
                          {27, 2, "ends inside an event time"}, {0, 0, nullptr}};
    for (const Case& c : cases) {
        ASSERT_TRUE(dir.write("Repository/R.evt", full.substr(0, c.size)));
        LogCapture log;
        Incident loaded(*codes, "R");
        EXPECT_EQ(loaded.loadFromRepository("R"), 3) << c.size;
        EXPECT_EQ(loaded.evtArray().size(), c.records) << c.size;
        EXPECT_EQ(log.has("Didn't retrieve all incidents from file"), c.warning != nullptr) << c.size;
        if (c.warning) {
            EXPECT_TRUE(log.has(c.warning)) << c.size;
        }
    }

    ASSERT_TRUE(wxRemoveFile(dir.file("Repository/R.evt")));
    Incident loaded(*codes, "R");
    EXPECT_EQ(loaded.loadFromRepository("R"), -3);
    EXPECT_EQ(loaded.ecgMemory().GetDataLen(), 50u) << "the signals stay loaded";

    // R.hea, as other WFDB software names the header, is found too; the other
    // files are taken from the header's folder.
    ASSERT_TRUE(dir.write("Repository/R.evt", full));
    ASSERT_TRUE(wxRenameFile(dir.file("Repository/R.header"), dir.file("Repository/R.hea")));
    EXPECT_EQ(loaded.loadFromRepository("R"), 3);
    EXPECT_EQ(loaded.evtArray().size(), 3u);

    LogCapture log;
    EXPECT_EQ(loaded.loadFromRepository("Missing"), -1);
    EXPECT_TRUE(log.has("The header or signal file of record"));
}

// Failures before or while writing leave the repository as it was, with no
// record files and no temporaries, and nothing in the working directory.
TEST_F(IncidentRepositoryTest, FailedSaveLeavesNothing)
{
    // The repository folder cannot be made.
    ASSERT_TRUE(dir.write("Repository", "a file in the way"));
    {
        LogCapture log;
        EXPECT_EQ(incident(10, false)->saveToRepository("R"), -1);
        EXPECT_TRUE(log.has("Failed to create Repository Directory"));
    }
    ASSERT_TRUE(wxRemoveFile(dir.file("Repository")));

    // No data, a name too long for the signal record, audio that is gone.
    {
        LogCapture log;
        EXPECT_EQ(Incident(*codes, "R").saveToRepository("R"), -1);
        auto noEvents = incident(10, false);
        noEvents->clearMemory();
        noEvents->ecgMemory().AppendByte(1);
        EXPECT_EQ(noEvents->saveToRepository("R"), -1);
        EXPECT_EQ(incident(10, false)->saveToRepository(wxString(std::string(64, 'N'))), -3);
        EXPECT_TRUE(log.has("Couldn't create WFDB : -4"));
        auto lostAudio = incident(10, true, 3, "audio");
        wxRemoveFile(lostAudio->auCacheFileName());
        EXPECT_EQ(lostAudio->saveToRepository("R"), -5);
    }
    EXPECT_EQ(repository(), Names());

    // The header cannot be put in place (a folder has its name): the signal
    // and event files already moved are taken back, and an older R.dat that
    // was replaced comes back.
    ASSERT_TRUE(dir.write("Repository/R.header/keep", "x"));
    ASSERT_TRUE(dir.write("Repository/R.dat", "older record"));
    {
        LogCapture log;
        EXPECT_EQ(incident(1000, true)->saveToRepository("R"), -1);
        EXPECT_TRUE(log.has("could not be put in place"));
    }
    EXPECT_EQ(repository(), Names({"R.dat", "R.header"}));
    EXPECT_EQ(dir.read("Repository/R.dat"), "older record");
    EXPECT_EQ(workingDirectory(), WorkingDirectory);
}

// The disk fills up (files may grow to 100,000 bytes only) while the signal
// file or the event file is written: the save fails and leaves no file.
TEST_F(IncidentRepositoryTest, DiskFullLeavesNothing)
{
    // The child is forked, so it writes into this test's working directory.
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        size_t frames;
        size_t events;
        int result;
    };
    const Case cases[] = {{200000, 3, -3}, {1000, 20000, -1}};
    for (const Case& c : cases) {
        auto in = incident(c.frames, true, c.events, "audio");
        const auto saveOnFullDisk = [&] {
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit;
            limit.rlim_cur = limit.rlim_max = 100000;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::_Exit(in->saveToRepository("R") == c.result ? 0 : 1);
        };
        EXPECT_EXIT(saveOnFullDisk(), ::testing::ExitedWithCode(0), "")
            << c.frames << " frames, " << c.events << " events";
        EXPECT_EQ(repository(), Names());
        EXPECT_EQ(workingDirectory(), WorkingDirectory);
        EXPECT_TRUE(wxFileExists(in->auCacheFileName())) << "the recording is not lost";
        wxRemoveFile(in->auCacheFileName());
    }
}
