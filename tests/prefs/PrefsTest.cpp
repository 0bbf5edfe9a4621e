// The password store and its digest.
#include "Prefs.h"
#include "TestWorkDir.h"
#include "md5.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include <wx/fileconf.h>
#include <wx/init.h>
#include <wx/regex.h>

namespace {

// The factory password handed to each Prefs; a store with no stored hash accepts exactly this
// text.
const wxString FACTORY = "corda";

// A store in a temporary file that can be told to refuse writes of one key
// or to fail on flushing.
class TestConfig : public wxFileConfig {
public:
    // A store on the local file at path alone, with no application or vendor name and no global
    // file.
    explicit TestConfig(const wxString& path)
        : wxFileConfig(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE)
    {
    }
    // When set, a write of this key returns false without changing the store; empty means no key
    // fails.
    wxString failKey;
    bool failFlush = false;

    // With failFlush set, Flush reports failure without calling the base class, so nothing reaches
    // the file.
    bool Flush(bool currentOnly = false) override
    {
        return !failFlush && wxFileConfig::Flush(currentOnly);
    }

protected:
    // The string write that wxConfigBase's Write calls, overridden to refuse the failKey.
    bool DoWriteString(const wxString& key, const wxString& value) override
    {
        if (!failKey.empty() && key == failKey)
            return false;
        return wxFileConfig::DoWriteString(key, value);
    }
};

class PrefsTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so wx is initialised before the store and the work
    // folder exists before the store's file name is taken from it.
    wxInitializer m_init;
    TestWorkDir m_dir{false};
    std::unique_ptr<TestConfig> m_config = std::make_unique<TestConfig>(m_dir.file("store.ini"));

    // The stored text, or an empty string when the key is missing.
    wxString Stored(const char* key) { return m_config->Read(key, wxString()); }
    // A second store over the same file: what a later start would see.
    std::unique_ptr<wxFileConfig> Reopen()
    {
        // A separate wxFileConfig over the same file, seeing only what the first store flushed to
        // disk.
        return std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, m_dir.file("store.ini"),
                                              wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    }
};

} // namespace

TEST(Md5Test, DigestsOfRfc1321)
{
    struct Case { const char* text; const char* digest; };
    // The test suite of RFC 1321, appendix A.5.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MD5String(c.text), c.digest) << c.text;
}

TEST(Md5Test, PiecewiseFileAndMemoryAgree)
{
    TestWorkDir dir(false);
    // 5000 bytes of i * 7 cut to a char, so the bytes cycle through every value.
    std::string data(5000, 'x');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(dir.write("blob", data));
    md5 pieces;
    // The split at 1000 bytes is not a multiple of MD5's 64-byte block, so the digest must carry
    // partial blocks across Update calls.
    pieces.Update(data.data(), 1000);
    pieces.Update(data.data() + 1000, data.size() - 1000);
    pieces.Finalize();
    EXPECT_EQ(PrintMD5(pieces.Digest()), MD5Memory(data.data(), data.size()));
    EXPECT_EQ(MD5File(dir.file("blob").utf8_str()), MD5Memory(data.data(), data.size()));
    // A file that cannot be read gives an empty string, not a digest.
    EXPECT_EQ(MD5File(dir.file("missing").utf8_str()), "");
}

TEST_F(PrefsTest, EmptyStoreAcceptsOnlyTheFactoryPassword)
{
    Prefs prefs(m_config.get(), FACTORY);
    // Exactly the factory text, case and blanks included.
    EXPECT_TRUE(prefs.isCorrectPassword("corda"));
    // Near misses by case, by a blank at either end, by a missing letter, by the empty text, and a
    // text that only ends with the factory password.
    for (const char* wrong : {"", "Corda", "CORDA", "corda ", " corda", "cord", "k.w3m5tqcorda"})
        EXPECT_FALSE(prefs.isCorrectPassword(wrong)) << wrong;
    // Checking writes nothing.
    EXPECT_FALSE(m_config->HasEntry(Prefs::SEQUENCE_PWD_KEY));
    EXPECT_FALSE(m_config->HasEntry(Prefs::PWD_SEED_KEY));
}

TEST_F(PrefsTest, NoFactoryPasswordAcceptsNothing)
{
    // With an empty factory password and no stored hash, no text is accepted, the empty one
    // included.
    Prefs prefs(m_config.get(), wxString());
    for (const char* any : {"", "corda", "k.w3m5tq"})
        EXPECT_FALSE(prefs.isCorrectPassword(any)) << any;
}

TEST_F(PrefsTest, NewPasswordIsStoredInTheDocumentedForm)
{
    Prefs prefs(m_config.get(), FACTORY);
    ASSERT_TRUE(prefs.setPassword("Secret 42"));

    wxString seed = Stored(Prefs::PWD_SEED_KEY);
    wxString hash = Stored(Prefs::SEQUENCE_PWD_KEY);
    // The seed is 8 characters from '<' to 'y'; the hash is 32 lower-case hexadecimal digits.
    EXPECT_TRUE(wxRegEx("^[<-y]{8}$").Matches(seed)) << seed;
    EXPECT_TRUE(wxRegEx("^[0-9a-f]{32}$").Matches(hash)) << hash;
    // The hash is the MD5 of the seed followed by the password, with nothing between them.
    EXPECT_EQ(hash, MD5String((seed + "Secret 42").ToStdString().c_str()));

    // The new password works, in a later start too; the old one and near misses do not.
    auto later = Reopen();
    Prefs reread(later.get(), FACTORY);
    // Both the instance that set the password and one over the reopened file must give the same
    // answers.
    for (const Prefs* p : {&prefs, &reread}) {
        EXPECT_TRUE(p->isCorrectPassword("Secret 42"));
        for (const char* wrong : {"corda", "secret 42", "SECRET 42", "Secret 4", "Secret 42 "})
            EXPECT_FALSE(p->isCorrectPassword(wrong)) << wrong;
    }
}

TEST_F(PrefsTest, StoredValuesOfAnEarlierInstallationKeepWorking)
{
    // A record as written before: the seed and the lower-case MD5 of seed + password.
    m_config->Write(Prefs::PWD_SEED_KEY, "Abc<yXq1");
    m_config->Write(Prefs::SEQUENCE_PWD_KEY, wxString(MD5String("Abc<yXq1hello")));
    Prefs prefs(m_config.get(), FACTORY);
    EXPECT_TRUE(prefs.isCorrectPassword("hello"));
    EXPECT_FALSE(prefs.isCorrectPassword("corda"));

    // A hash without a seed goes with the default seed.
    m_config->DeleteEntry(Prefs::PWD_SEED_KEY);
    m_config->Write(Prefs::SEQUENCE_PWD_KEY, wxString(MD5String("k.w3m5tqhello")));
    EXPECT_TRUE(prefs.isCorrectPassword("hello"));
}

TEST_F(PrefsTest, UpperCaseStoredHashNeverMatches)
{
    m_config->Write(Prefs::PWD_SEED_KEY, "Abc<yXq1");
    // The same digest in upper case: the comparison with the stored hash is case-sensitive.
    m_config->Write(Prefs::SEQUENCE_PWD_KEY, wxString(MD5String("Abc<yXq1hello")).Upper());
    EXPECT_FALSE(Prefs(m_config.get(), FACTORY).isCorrectPassword("hello"));
}

TEST_F(PrefsTest, FailedWriteNeverLocksTheUserOut)
{
    Prefs prefs(m_config.get(), FACTORY);
    ASSERT_TRUE(prefs.setPassword("first"));
    const wxString seed = Stored(Prefs::PWD_SEED_KEY);
    const wxString hash = Stored(Prefs::SEQUENCE_PWD_KEY);

    // The hash write fails after the seed was written; the flush fails after
    // both writes; the seed write fails first.
    for (int failure = 0; failure < 3; ++failure) {
        // Failure 0 refuses the hash key, 1 lets both writes through and fails the flush, 2
        // refuses the seed key.
        m_config->failKey = failure == 0 ? Prefs::SEQUENCE_PWD_KEY : failure == 2 ? Prefs::PWD_SEED_KEY : "";
        m_config->failFlush = failure == 1;
        EXPECT_FALSE(prefs.setPassword("second")) << failure;
        m_config->failKey.clear();
        m_config->failFlush = false;
        // After each kind of failure the store holds the first password's seed and hash, so a
        // half-made change never replaces them.
        EXPECT_EQ(Stored(Prefs::PWD_SEED_KEY), seed) << failure;
        EXPECT_EQ(Stored(Prefs::SEQUENCE_PWD_KEY), hash) << failure;
        EXPECT_TRUE(prefs.isCorrectPassword("first")) << failure;
        EXPECT_FALSE(prefs.isCorrectPassword("second")) << failure;
    }
    // On disk as well.
    auto later = Reopen();
    EXPECT_TRUE(Prefs(later.get(), FACTORY).isCorrectPassword("first"));
}

TEST_F(PrefsTest, FailedFirstChangeKeepsTheFactoryPassword)
{
    Prefs prefs(m_config.get(), FACTORY);
    // The first change fails at the hash write; no seed may be left behind, and the factory
    // password still works.
    m_config->failKey = Prefs::SEQUENCE_PWD_KEY;
    EXPECT_FALSE(prefs.setPassword("second"));
    m_config->failKey.clear();
    EXPECT_FALSE(m_config->HasEntry(Prefs::PWD_SEED_KEY));
    EXPECT_TRUE(prefs.isCorrectPassword("corda"));
}

TEST(PrefsSeedTest, SeedsAreFreshAndInRange)
{
    std::set<wxString> seen;
    // 200 seeds, each of 8 characters in the range '<' to 'y'.
    for (int i = 0; i < 200; ++i) {
        wxString seed;
        ASSERT_TRUE(Prefs::MakeSeed(seed));
        ASSERT_EQ(seed.length(), 8u);
        for (wxUniChar c : seed)
            ASSERT_TRUE(c >= '<' && c <= 'y') << seed;
        seen.insert(seed);
    }
    // A repeated seed would leave fewer than 200 in the set.
    EXPECT_EQ(seen.size(), 200u);
}
