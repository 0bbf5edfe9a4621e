// corda-zor-cli's card commands on card folders made by the emulator's card
// maker (CardSynthesizer), run as a process: the list, the export, and the
// failures (no card, a damaged card, an incident that is not there).

#include "CardSynthesizer.h"
#include "CliTesting.h"
#include "TestWorkDir.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

namespace {

class CliCard : public ::testing::Test {
protected:
    // Writes a demo card into folder name of the working folder, its data.dat
    // at least dataSize bytes (sparse).
    std::string makeCard(const std::string& name, long long dataSize = 0)
    {
        CardOptions options;
        options.dataSize = dataSize;
        options.demo = true;
        options.cataloguePath = (work.path() + "/VeyOptions/en_veyoptions.conf").ToStdString();
        CardSynthesizer card(options);
        std::string error;
        const std::string folder = work.file(name).ToStdString();
        EXPECT_TRUE(card.build(error) && card.write(folder, error)) << error;
        return folder;
    }

    CliRun cli(const std::vector<std::string>& args, CliOptions options = {})
    {
        options.folder = work.path().ToStdString();
        options.env.emplace("HOME", work.path().ToStdString());
        return RunCli(args, options);
    }

    TestWorkDir work;
};

TEST_F(CliCard, ListsAndExports)
{
    const std::string card = makeCard("card");
    // Found among the places removable media appear, as the window's PDU button finds it.
    CliOptions found;
    found.env["CORDA_CARD_ROOTS"] = work.file("none").ToStdString() + ":" + card;
    CliRun run = cli({"card", "list", "--json"}, found);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* part : {"{\"number\":1,\"record\":\"PDU31415926120324093000\",\"start\":\"2024-03-12T09:30:00Z\"",
                             "\"pduSerial\":\"12P34567890\"", "{\"number\":5,"})
        EXPECT_TRUE(Contains(run.out, part)) << part << "\n" << run.out;
    run = cli({"card", "list", "--card", card});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "2\tPDU31415926020524170441\t")) << run.out;

    const wxString out = work.file("out");
    ASSERT_TRUE(wxFileName::Mkdir(out));
    run = cli({"card", "export", "1", "2", "--format", "wfdb", "--out", out.ToStdString(), "--card", card});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "PDU31415926120324093000.hea\n")) << run.out;
    EXPECT_TRUE(wxFileName::FileExists(out + "/PDU31415926020524170441.dat"));
}

TEST_F(CliCard, Failures)
{
    // data.dat larger than any card a PDU writes: damaged.
    const std::string bad = makeCard("bad", 5LL << 30);
    const std::string good = makeCard("good");
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {{"card", "list"}, {{"CORDA_CARD_ROOTS", work.file("none").ToStdString()}}, 1, "Cannot find Card."},
        {{"card", "list", "--card", work.path().ToStdString()}, {}, 1, "Cannot find Card."},
        {{"card", "list", "--card", bad}, {}, 1, "damaged"},
        {{"card", "export", "9", "--format", "csv", "--out", ".", "--card", good}, {}, 2, "no incident 9"},
        {{"card", "export", "1", "--format", "csv", "--out", "missing", "--card", good}, {}, 1, "missing does not exist"},
    };
    for (const Case& c : cases) {
        CliOptions options;
        options.env = c.env;
        const CliRun run = cli(c.args, options);
        EXPECT_EQ(run.status, c.status) << c.args.back() << ": " << run.err;
        EXPECT_TRUE(Contains(run.err, c.err)) << run.err;
        EXPECT_FALSE(run.err.empty());
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

} // namespace
