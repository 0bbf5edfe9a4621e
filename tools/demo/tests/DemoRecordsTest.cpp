// The demonstration records: seeded through the program's own download and
// save code into a working directory without saved records, never into one
// that has any.
#include <gtest/gtest.h>

#include <unistd.h>

#include <wx/filename.h>

#include "DemoRecords.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "TestWorkDir.h"
#include "VeyEventConfig.h"

namespace {

wxString Catalogue()
{
    return wxFileName("VeyOptions", "en_veyoptions.conf").GetFullPath();
}

} // namespace

// A fresh working directory gets three records that load back, listed in
// the cache with their types, patients and event dates.
TEST(DemoRecords, SeedsRecordsThatLoad)
{
    TestWorkDir dir;
    wxString message;
    ASSERT_EQ(DemoRecords::seed(Catalogue(), message), DemoRecords::SEEDED) << message;

    IncidentCacheReader cache;
    const ArrayOfCacheDBLineEntrys& lines = cache.getDBLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].getRecType(), "Subject0001");
    EXPECT_EQ(lines[0].getSurname(), "Doe");
    EXPECT_EQ(lines[1].getRecType(), "Subject0002");
    EXPECT_EQ(lines[2].getRecType(), "DeviceCheck0001");
    VeyEventConfig codes(Catalogue());
    for (const CacheDBLineEntry& line : lines) {
        EXPECT_TRUE(line.getName().StartsWith("PAD")) << line.getName();
        EXPECT_EQ(line.getDate(), DemoRecords::dateText(line.getName()));
        EXPECT_FALSE(line.getDate().empty());
        Incident incident(codes, line.getName());
        EXPECT_GE(incident.loadFromRepository(line.getName()), 0) << line.getName();
        EXPECT_GT(incident.ecgMemory().GetDataLen(), 0u);
        EXPECT_GT(incident.evtArray().size(), 0u);
        // The first record carries the demo voice recording, the others none.
        const bool voice = &line == &lines[0];
        EXPECT_EQ(!incident.auCacheFileName().empty(), voice) << line.getName();
    }
    EXPECT_FALSE(wxFileName::DirExists("tmp-bins")) << "the download's temporary folder is removed";
}

// Any one of the repository's names, in any form, leaves the directory as it is.
TEST(DemoRecords, NeverTouchesAnExistingRepository)
{
    const struct {
        const char* what;
        const char* name; // the one present
        const char* file; // written there; empty: a dangling link by that name
    } cases[] = {
        {"a repository folder", "Repository", "Repository/keep"},
        {"a record index", "cache.index", "cache.index"},
        {"a record list", "cache.db", "cache.db"},
        {"a folder named like the record list", "cache.db", "cache.db/keep"},
        {"a dangling link", "cache.index", ""},
    };
    for (const auto& c : cases) {
        TestWorkDir dir;
        if (*c.file) {
            ASSERT_TRUE(dir.write(c.file, "as the user left it"));
        } else {
            ASSERT_EQ(::symlink("nowhere", c.name), 0);
        }
        wxString message;
        EXPECT_EQ(DemoRecords::seed(Catalogue(), message), DemoRecords::EXISTING) << c.what;
        if (*c.file) {
            EXPECT_EQ(dir.read(c.file), "as the user left it") << c.what;
        }
        for (const wxString name : {"cache.db", "cache.index", "Repository"}) {
            if (name != c.name) {
                EXPECT_FALSE(wxFileName::Exists(name, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW))
                    << c.what << ": " << name << " was created";
            }
        }
    }
}
