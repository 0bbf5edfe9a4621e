// Start-up before the window: the language file, the locale and catalogues,
// and where the event catalogue is looked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

#include <wx/filename.h>
#include <wx/intl.h>

#include "LanguageChoice.h"
#include "TestWorkDir.h"
#include "WithoutWriteAccess.h"
#include "wxCordaMainFrm.h"
#include "wxCordaMainFrmApp.h"

// "langChoice.txt": what start-up reads, and what the file holds afterwards.
TEST(LanguageFile, ReadAndFirstStart)
{
    const struct {
        const char* comment;
        bool exists;
        std::string content;
        int systemLanguage;
        const char* lineRead;
        std::string contentAfter;
    } cases[] = {
        {"first start, generic German system", false, "", wxLANGUAGE_GERMAN, "", "German"},
        {"first start, regional English system", false, "", wxLANGUAGE_ENGLISH_UK, "", ""},
        {"first start, French Canadian system", false, "", wxLANGUAGE_FRENCH_CANADIAN, "", ""},
        {"empty file, French system", true, "", wxLANGUAGE_FRENCH, "", "French"},
        // no catalogue of ours: nothing is written, the system's language stays
        {"first start, generic Arabic system", false, "", wxLANGUAGE_ARABIC, "", ""},
        {"empty file, Brazilian system", true, "", wxLANGUAGE_PORTUGUESE_BRAZILIAN, "", ""},
        {"chosen language is kept", true, "French\n", wxLANGUAGE_GERMAN, "French", "French\n"},
        {"only the first line counts", true, "Dutch\r\nGerman\n", wxLANGUAGE_GERMAN, "Dutch", "Dutch\r\nGerman\n"},
        {"binary junk is read but matches nothing", true, std::string("\x01\xff\xfe", 3), wxLANGUAGE_GERMAN,
         nullptr, std::string("\x01\xff\xfe", 3)},
    };
    for (const auto& c : cases) {
        TestWorkDir dir(false);
        if (c.exists) {
            ASSERT_TRUE(dir.write("langChoice.txt", c.content));
        }
        wxString line = LanguageChoice::readOrCreate("langChoice.txt", c.systemLanguage);
        if (c.lineRead) {
            EXPECT_EQ(line, c.lineRead) << c.comment;
        } else {
            EXPECT_EQ(LanguageChoice::findByName(line), nullptr) << c.comment;
        }
        EXPECT_EQ(dir.read("langChoice.txt"), c.contentAfter) << c.comment;
    }
}

// Names match exactly: case and blanks matter.
TEST(LanguageFile, NamesMatchExactly)
{
    EXPECT_NE(LanguageChoice::findByName("German"), nullptr);
    EXPECT_EQ(LanguageChoice::findByName("german"), nullptr);
    EXPECT_EQ(LanguageChoice::findByName("German "), nullptr);
    ASSERT_NE(LanguageChoice::findByName("French"), nullptr);
    EXPECT_EQ(LanguageChoice::findByName("French")->language, wxLANGUAGE_FRENCH);
}

// Only the languages with a catalogue of ours are offered; a name an earlier
// version wrote for any other matches nothing.
TEST(LanguageFile, OnlyLanguagesWithACatalogue)
{
    std::vector<std::string> names;
    for (const LanguageChoiceEntry* e = LanguageChoice::begin(); e != LanguageChoice::end(); ++e)
        names.push_back(e->name);
    EXPECT_EQ(names, (std::vector<std::string>{"English", "German", "French"}));
    for (const char* gone : {"Spanish", "Brazilian Portuguese", "Chinese Traditional", "Arabic"})
        EXPECT_EQ(LanguageChoice::findByName(gone), nullptr) << gone;
}

// An unwritable folder: the line counts as empty and nothing breaks.
TEST(LanguageFile, UnwritableFolder)
{
    EXPECT_EQ(LanguageChoice::readOrCreate("/proc/no-such-dir/langChoice.txt", wxLANGUAGE_GERMAN), "");
}

// A language file the user may read but not write still gives the choice.
TEST(LanguageFile, ReadOnlyFileIsStillRead)
{
    TestWorkDir dir(false);
    ASSERT_TRUE(dir.write("langChoice.txt", "French"));
    ASSERT_EQ(::chmod("langChoice.txt", 0444), 0);
    WithoutWriteAccess readOnly(dir.path());
    EXPECT_EQ(LanguageChoice::readOrCreate("langChoice.txt", wxLANGUAGE_GERMAN), "French");
}

// The tools (command-line tool, demo records) take the window's language
// from the same file, read as the window reads it and never created.
TEST(LanguageFile, ToolsReadTheWindowsChoice)
{
    const struct {
        const char* comment;
        const char* content; // null: no file
        int chosen;
    } cases[] = {
        {"a name", "German", wxLANGUAGE_GERMAN},
        {"a name and a line end", "French\r\n", wxLANGUAGE_FRENCH},
        {"only the first line counts", "Dutch\nGerman\n", wxLANGUAGE_ITALIAN},
        {"blanks matter, as in the window", "German \n", wxLANGUAGE_ITALIAN},
        {"empty file", "", wxLANGUAGE_ITALIAN},
        {"no file", nullptr, wxLANGUAGE_ITALIAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comment);
        TestWorkDir dir(false);
        if (c.content) {
            ASSERT_TRUE(dir.write("langChoice.txt", c.content));
        }
        EXPECT_EQ(LanguageChoice::chosenLanguage("langChoice.txt", wxLANGUAGE_ITALIAN), c.chosen);
        EXPECT_EQ(wxFileName::FileExists("langChoice.txt"), c.content != nullptr);
    }
    TestWorkDir dir(false);
    ASSERT_EQ(::mkfifo("langChoice.txt", 0600), 0);
    EXPECT_EQ(LanguageChoice::chosenLanguage("langChoice.txt", wxLANGUAGE_ITALIAN), wxLANGUAGE_ITALIAN) << "a FIFO";
}

// A chosen language shows its translations even when the system lacks its locale.
TEST(Locale, ChosenLanguageTranslatesWithoutSystemLocale)
{
    const struct {
        const char* name;
        const char* forced;
        const char* prefix;
        const char* welcome;
    } cases[] = {
        {"German", "", "de", "Willkommen bei Corda ZOR"},
        {"French", "", "fr", "Bienvenue dans Corda ZOR"},
        {"English", "", "en", "Welcome to Corda ZOR"},
    };
    for (const auto& c : cases) {
        TestWorkDir dir;
        ASSERT_TRUE(dir.write("langChoice.txt", c.name));
        wxLocale locale;
        wxString forced = wxCordaMainFrmApp::setUpLanguage(locale);
        EXPECT_EQ(forced, c.forced) << c.name;
        EXPECT_EQ(wxCordaMainFrmApp::localePrefix(locale, forced), c.prefix) << c.name;
        EXPECT_EQ(wxGetTranslation("Welcome to Corda ZOR"), wxString::FromUTF8(c.welcome)) << c.name;
    }
}

// Where the event catalogue is looked for, in order.
TEST(CatalogueSearch, Order)
{
    const struct {
        const char* comment;
        std::vector<std::string> files;
        const char* prefix;
        const char* found;
    } cases[] = {
        {"own language first", {"VeyOptions/it_veyoptions.conf", "VeyOptions/en_veyoptions.conf"}, "it",
         "VeyOptions/it_veyoptions.conf"},
        {"English fall-back", {"VeyOptions/en_veyoptions.conf"}, "it", "VeyOptions/en_veyoptions.conf"},
        {"parent folder, own language", {"../VeyOptions/it_veyoptions.conf"}, "it", "../VeyOptions/it_veyoptions.conf"},
        {"no English fall-back in the parent", {"../VeyOptions/en_veyoptions.conf"}, "it", ""},
        {"two-part prefix", {"VeyOptions/zh_TW_veyoptions.conf"}, "zh_TW", "VeyOptions/zh_TW_veyoptions.conf"},
    };
    for (const auto& c : cases) {
        TestWorkDir dir(false);
        ASSERT_TRUE(dir.write("work/.keep", ""));
        for (const auto& f : c.files)
            ASSERT_TRUE(dir.write("work/" + f, "# catalogue\n"));
        wxSetWorkingDirectory(dir.file("work"));
        wxString found = wxCordaMainFrm::findVeyOptionsFor(c.prefix);
        EXPECT_EQ(found, wxString(c.found)) << c.comment;
        wxSetWorkingDirectory(dir.path());
    }
}
