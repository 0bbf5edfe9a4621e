// ExportFiles: files written out of sight and put in place whole, and what
// Recover makes of the names an export killed half-way leaves behind (the
// kill itself is tested in tests/export/KilledExportTest).

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include "ExportFiles.h"
#include "FileModes.h"
#include "TestWorkDir.h"

namespace {

using Folder = std::map<std::string, std::string>;

// Every name in the folder, hidden ones too, with the file's bytes.
Folder Contents(const TestWorkDir& dir, const wxString& folder = "out")
{
    Folder files;
    wxDir listing(dir.file(folder));
    wxString name;
    const int flags = wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN;
    for (bool more = listing.IsOpened() && listing.GetFirst(&name, wxEmptyString, flags); more;
         more = listing.GetNext(&name))
        files[name.ToStdString()] = dir.read(folder + "/" + name);
    return files;
}

void Fill(const TestWorkDir& dir, const Folder& files)
{
    wxFileName::Mkdir(dir.file("out"), 0700);
    for (const auto& f : files)
        ASSERT_TRUE(dir.write("out/" + f.first, f.second));
}

// Whether the file system of folder has unnamed files (O_TMPFILE).
bool HasUnnamedFiles(const wxString& folder)
{
    const int fd = ::open(folder.fn_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

class NamedTemporaries {
public:
    explicit NamedTemporaries(bool named) { ExportFiles::UseNamedTemporaries(named); }
    ~NamedTemporaries() { ExportFiles::UseNamedTemporaries(false); }
};

} // namespace

// While written, the files have no name (or only a hidden one, where the
// file system has no unnamed files); committed, they are all there, the
// user's only, and replace what was there without a trace.
TEST(ExportFiles, WrittenOutOfSightAndPlacedWhole)
{
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "hidden names" : "unnamed files");
        NamedTemporaries mode(named);
        PermissiveUmask umask;
        TestWorkDir dir(false);
        Fill(dir, {{"r.csv", "older"}});
        const bool hidden = named || !HasUnnamedFiles(dir.file("out"));
        for (const char* content : {"first", "second"}) {
            const Folder before = Contents(dir);
            ExportFiles files(dir.file("out"));
            for (const char* name : {"r.dat", "r.csv", "r.hea"})
                ASSERT_TRUE(files.add(name, content, std::strlen(content)));
            Folder writing = Contents(dir);
            for (auto f = writing.begin(); f != writing.end();) {
                EXPECT_TRUE((hidden && ExportFiles::IsHiddenName(f->first)) || before.count(f->first)) << f->first;
                f = ExportFiles::IsHiddenName(f->first) ? writing.erase(f) : std::next(f);
            }
            EXPECT_EQ(writing, before);
            ASSERT_TRUE(files.commit());
            const Folder expected = {{"r.csv", content}, {"r.dat", content}, {"r.hea", content}};
            EXPECT_EQ(Contents(dir), expected);
            for (const char* name : {"r.dat", "r.csv", "r.hea"})
                EXPECT_EQ(ModeOf(dir.file(std::string("out/") + name)), 0600u) << name;
        }
    }
}

// What cannot be created or put in place leaves the folder as it was.
TEST(ExportFiles, FailuresLeaveTheFolderAsItWas)
{
    TestWorkDir dir(false);
    Fill(dir, {{"r.dat", "old"}});
    ASSERT_TRUE(wxFileName::Mkdir(dir.file("out/r.hea")));
    {
        ExportFiles files(dir.file("missing"));
        EXPECT_FALSE(files.add("r.dat", "x", 1));
        EXPECT_EQ(files.failure(), ExportFiles::Failure::CREATE);
        EXPECT_EQ(files.failedName(), "r.dat");
    }
    const Folder before = Contents(dir);
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "hidden names" : "unnamed files");
        NamedTemporaries mode(named);
        ExportFiles files(dir.file("out"));
        ASSERT_TRUE(files.add("r.dat", "new", 3));
        ASSERT_TRUE(files.add("r.hea", "new", 3));
        EXPECT_FALSE(files.commit()) << "a folder in the header's place";
        EXPECT_EQ(files.failure(), ExportFiles::Failure::WRITE);
        EXPECT_EQ(files.failedName(), "r.hea");
        EXPECT_EQ(Contents(dir), before);
    }
}

// The folder states an export of the set x.dat, x.hea can be killed in, with
// its journal (token Ab12Cd), and what Recover makes of them: a set not
// completed is taken back (what it replaced returns), a complete one stands.
TEST(ExportFiles, RecoverTakesBackOrCompletesAnInterruptedSet)
{
    const std::string journal = ".x.hea.corda-set-Ab12Cd", oldDat = ".x.dat.corda-old-Ab12Cd",
                      oldHea = ".x.hea.corda-old-Ab12Cd";
    const std::string fresh = "new x.dat\nnew x.hea\nend\n", over = "replace x.dat\nreplace x.hea\nend\n";
    // Names of other programs: no leading dot, another tag, a token of three.
    const Folder others = {{".x.dat.Ab12Cd", "a"},
                           {"x.dat.corda-new-Ab12Cd", "b"},
                           {".x.dat.corda-tmp-Ab12Cd", "c"},
                           {".x.corda-new-Ab1", "d"}};
    struct Case {
        const char* what;
        Folder before;
        Folder after;
    } cases[] = {
        // Into an empty folder.
        {"nothing placed yet", {{journal, fresh}}, {}},
        {"signal file placed", {{journal, fresh}, {"x.dat", "new"}}, {}},
        {"all placed", {{journal, fresh}, {"x.dat", "new"}, {"x.hea", "new"}}, {{"x.dat", "new"}, {"x.hea", "new"}}},
        // Over an older export.
        {"nothing moved yet",
         {{journal, over}, {"x.dat", "old"}, {"x.hea", "old"}},
         {{"x.dat", "old"}, {"x.hea", "old"}}},
        {"signal file moved aside",
         {{journal, over}, {oldDat, "old"}, {"x.hea", "old"}},
         {{"x.dat", "old"}, {"x.hea", "old"}}},
        {"signal file placed over the old",
         {{journal, over}, {"x.dat", "new"}, {oldDat, "old"}, {"x.hea", "old"}},
         {{"x.dat", "old"}, {"x.hea", "old"}}},
        {"header moved aside",
         {{journal, over}, {"x.dat", "new"}, {oldDat, "old"}, {oldHea, "old"}},
         {{"x.dat", "old"}, {"x.hea", "old"}}},
        {"all placed over the old",
         {{journal, over}, {"x.dat", "new"}, {oldDat, "old"}, {"x.hea", "new"}, {oldHea, "old"}},
         {{"x.dat", "new"}, {"x.hea", "new"}}},
        // The journal is complete before anything moves; one cut short moved nothing.
        {"journal cut short", {{journal, "new x.dat\nnew x.h"}, {"x.dat", "not ours"}}, {{"x.dat", "not ours"}}},
        // Left after the journal went (the set was complete).
        {"what was moved aside", {{"x.dat", "new"}, {oldDat, "old"}}, {{"x.dat", "new"}}},
        {"temporaries", {{".x.dat.corda-new-Qw12Er", "Müller"}, {".x.zor.corda-new-Qw12Er", "Müller"}}, {}},
        // Names that are not ours.
        {"other names", others, others},
        {"a journal naming files elsewhere",
         {{journal, "new ../victim\nnew sub/victim\nend\n"}, {"victim", "kept"}},
         {{"victim", "kept"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorkDir dir(false);
        Fill(dir, c.before);
        ASSERT_TRUE(dir.write("victim", "kept"));
        ExportFiles::Recover(dir.file("out"));
        EXPECT_EQ(Contents(dir), c.after);
        EXPECT_EQ(dir.read("victim"), "kept");
    }
}

// An export that still runs (another instance of the program) holds its
// files locked: Recover leaves them, and the export completes. Links and
// other users' files are never touched.
TEST(ExportFiles, RecoverLeavesARunningExportAndOthersFilesAlone)
{
    NamedTemporaries mode(true);
    TestWorkDir dir(false);
    Fill(dir, {{"target", "someone's"}});
    ASSERT_EQ(::symlink("target", dir.file("out/.x.dat.corda-new-Li12Nk").fn_str()), 0);
    ASSERT_TRUE(dir.write("out/.x.hea.corda-set-Lo12Ck", "new target\nend\n"));
    const int held = ::open(dir.file("out/.x.hea.corda-set-Lo12Ck").fn_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    if (::geteuid() == 0) {
        ASSERT_TRUE(dir.write("out/.y.dat.corda-new-Ot12Hr", "another user's"));
        ASSERT_EQ(::chown(dir.file("out/.y.dat.corda-new-Ot12Hr").fn_str(), 65534, 65534), 0);
    }
    const Folder others = Contents(dir);

    ExportFiles running(dir.file("out"));
    ASSERT_TRUE(running.add("r.csv", "rows", 4));
    ExportFiles::Recover(dir.file("out"));
    Folder now = Contents(dir);
    EXPECT_EQ(now.size(), others.size() + 1) << "the running export's temporary stays";
    ASSERT_TRUE(running.commit());
    now = Contents(dir);
    EXPECT_EQ(now["r.csv"], "rows");
    now.erase("r.csv");
    EXPECT_EQ(now, others);
    ::close(held);
}
