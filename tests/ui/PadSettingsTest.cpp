// "Edit PAD Configuration" against the emulated PAD over the real link: the
// dialog the main window fills from the PAD's settings record, what OK writes
// (checked on the emulator's configuration sector or block and its speech
// chip), the questions and messages on the way, a reprogramming that fails
// half-way, and a PAD that goes away while the dialog is open.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include "NS_Prompts.h"
#include "PADSettingsDlg.h"
#include "PadWindowFixture.h"
#include "PromptImage.h"

namespace {

using Dlg = PADSettingsDlg;
using Sector = std::array<unsigned char, 64>;

// Answers every dialog of the settings flow: runs act() on the settings
// dialog (which ends it with OK or Cancel, or returns wxID_NONE to show it
// for real), answers the standard questions in turn (calling atQuestion
// first), the password prompt with `password` (or, when onPassword is set,
// what it returns: wxID_NONE shows the prompt for real), and each message
// box with box(caption, text).
class SettingsAnswers : public wxModalDialogHook {
public:
    SettingsAnswers() { Register(); }
    ~SettingsAnswers() override { Unregister(); }

    std::function<int(Dlg*)> act = [](Dlg* dlg) {
        Click(dlg, wxID_CANCEL);
        return dlg->GetReturnCode();
    };
    std::vector<int> questionAnswers; // wxID_OK (Yes) when run out
    int password = wxID_OK;
    std::function<int(PasswordProtectionDlg*)> onPassword;
    std::function<void()> atQuestion;
    std::function<int(const wxString&, const wxString&)> box = [](const wxString&, const wxString&) {
        return wxID_OK;
    };

    int opened = 0;
    std::vector<wxString> questions; // "title: text" of each standard dialog, "title (risky): text"
    std::vector<wxString> boxes;     // "caption: text" of each message box
    int passwordsAsked = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* settings = dynamic_cast<Dlg*>(dialog)) {
            ++opened;
            return act(settings);
        }
        if (auto* question = dynamic_cast<STDCordaDialog*>(dialog)) {
            if (atQuestion)
                atQuestion();
            const size_t n = questions.size();
            questions.push_back(question->GetTitle() + (looksRisky(question) ? " (risky)" : "") + ": " +
                                messageOf(question));
            return n < questionAnswers.size() ? questionAnswers[n] : wxID_OK;
        }
        if (auto* prompt = dynamic_cast<PasswordProtectionDlg*>(dialog)) {
            ++passwordsAsked;
            return onPassword ? onPassword(prompt) : password;
        }
        if (auto* msg = dynamic_cast<wxGenericMessageDialog*>(dialog)) {
            boxes.push_back(msg->GetTitle() + ": " + msg->GetMessage());
            return box(msg->GetTitle(), msg->GetMessage());
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

template <class T> T* child(wxWindow* dlg, int id)
{
    return dynamic_cast<T*>(dlg->FindWindow(id));
}

wxComboBox* languages(Dlg* dlg)
{
    return child<wxComboBox>(dlg, Dlg::ID_LANG_COMBOBOX);
}

// Chooses the language named (as listed) and presses OK.
int chooseLanguage(Dlg* dlg, const wxString& name)
{
    wxComboBox* box = languages(dlg);
    EXPECT_NE(box, nullptr);
    if (!box)
        return wxID_CANCEL;
    const int at = box->FindString(name);
    EXPECT_NE(at, wxNOT_FOUND) << name;
    box->SetSelection(at);
    Click(dlg, wxID_OK);
    return dlg->GetReturnCode();
}

int selectAndOk(Dlg* dlg, int radio)
{
    child<wxRadioButton>(dlg, radio)->SetValue(true);
    Click(dlg, wxID_OK);
    return dlg->GetReturnCode();
}

// A sector whose unnamed bytes hold a pattern, so that any byte the dialog
// should leave alone shows when it is not written back as read.
Sector patterned(Sector s)
{
    for (size_t i = 23; i < s.size(); ++i)
        s[i] = static_cast<unsigned char>(0xA0 + i);
    s[6] = 0x5C;
    s[7] = 0xC5;
    return s;
}

std::vector<unsigned char> fileBytes(const wxString& path)
{
    wxFFile f(path, "rb");
    std::vector<unsigned char> bytes(f.IsOpened() ? size_t(f.Length()) : 0);
    if (!bytes.empty())
        f.Read(bytes.data(), bytes.size());
    return bytes;
}

const wxString kImages = "Languages";

class PadSettings : public PadWindowFixture {
protected:
    // Starts the window and the PAD, with the prompt images named (the
    // shipped demo ones) in the working directory's "Languages".
    void startWith(PadSimOptions options, const std::vector<wxString>& images,
                   const std::function<void(PadDevice&)>& prepare = {})
    {
        start(options);
        ASSERT_NE(frame->getPadConnection(), nullptr);
        env->dir().write("Settings/installation.ini", "[Password]\nFactoryDefault=corda\n[Addresses]\nManualPage="
                                                      "http://manuals.example/pad/\n[Support]\nEmail=help@corda.example\n");
        manualPages.clear();
        PADSettingsDlg::OpenManualPage = [this](const wxString& page) { manualPages.push_back(page); };
        if (prepare)
            prepare(pad->device());
        wxFileName::Mkdir(kImages, 0777, wxPATH_MKDIR_FULL);
        for (const wxString& name : images)
            ASSERT_TRUE(wxCopyFile(StageDir() + "/Languages/" + name + ".mem", kImages + "/" + name + ".mem")) << name;
    }
    void open()
    {
        for (int id : {Frame::ID_PAD_Button, Frame::ID_Settings_PAD_Button, Frame::ID_PADConfig_Button})
            click(id);
    }
    Sector sector() { return pad->device().configSector(); }
    void TearDown() override
    {
        PadWindowFixture::TearDown();
        PADSettingsDlg::OpenManualPage = nullptr;
    }
    // The PAD restarted (its port was cycled) after the dialog.
    bool restarted() { return runUntil([&] { return pad->sim().cycleCount() > 0; }, 5000); }
    std::vector<wxString> manualPages;
    static PadSimOptions analogue()
    {
        PadSimOptions o = EmulatedPad::quickOptions();
        o.speechChip = 0;
        return o;
    }
    static PadSimOptions version10(PadSimOptions o)
    {
        o.swMajor = 1;
        o.swMinor = 0;
        o.swRelease = 4;
        return o;
    }
};

const wxString kDigitalStd[] = {"pad_en_US_std", "pad_en_GB_std", "pad_de_DE_std", "pad_fr_FR_std"};

} // namespace

// What OK writes, byte by byte, for each kind of PAD and change.
TEST_F(PadSettings, WritesTheSettingsRecordByTheRules)
{
    struct Case {
        const char* name;
        PadSimOptions options;
        std::function<void(PadDevice&)> prepare; // the record as the PAD holds it
        std::function<int(Dlg*)> act;
        std::vector<int> questionAnswers;
        // The sector (or block) expected afterwards, from the one before.
        std::function<void(Sector&)> expectSector;
        std::function<void(EmulatedPad&, SettingsAnswers&)> check;
    };
    std::vector<wxString>& pages = manualPages;
    const auto std4 = std::vector<wxString>(std::begin(kDigitalStd), std::end(kDigitalStd));
    const auto prepareSector = [](std::function<void(Sector&)> edit) {
        return [edit](PadDevice& d) {
            Sector s = patterned(d.configSector());
            edit(s);
            d.setConfigSector(s);
        };
    };
    const Case cases[] = {
        // Software 1.0: no metronome; the 7-byte block carries the change.
        {"software 1.0", version10(analogue()), nullptr,
         [](Dlg* d) {
             EXPECT_FALSE(child<wxRadioButton>(d, Dlg::ID_METENABLE_BTN)->IsEnabled());
             EXPECT_FALSE(child<wxRadioButton>(d, Dlg::ID_METDISABLE_BTN)->IsEnabled());
             EXPECT_TRUE(child<wxRadioButton>(d, Dlg::ID_METDISABLE_BTN)->GetValue());
             return selectAndOk(d, Dlg::ID_MAXVOL_RBTN);
         },
         {}, nullptr,
         [](EmulatedPad& p, SettingsAnswers&) {
             const auto block = p.device().configBlock();
             EXPECT_EQ(block[2], 4);
             EXPECT_EQ(block[0], 0);
             EXPECT_EQ(block[1], 1);
             EXPECT_EQ(block[5], 200);
             EXPECT_FALSE(p.sim().log().contains("command WRITE_CONFIG_SECTOR_CMD"));
         }},
        // Metronome byte 0x42: byte 8 decides what is shown; the change writes 0xE9 or 0x18.
        {"metronome 0x42, default off", EmulatedPad::quickOptions(), prepareSector([](Sector& s) {
             s[8] = 0x18;
             s[9] = 0x42;
         }),
         [](Dlg* d) {
             EXPECT_TRUE(child<wxRadioButton>(d, Dlg::ID_METDISABLE_BTN)->GetValue());
             return selectAndOk(d, Dlg::ID_METENABLE_BTN);
         },
         {}, [](Sector& s) { s[9] = 0xE9; }, nullptr},
        {"metronome 0x42, default on", EmulatedPad::quickOptions(), prepareSector([](Sector& s) {
             s[8] = 0x00;
             s[9] = 0x42;
         }),
         [](Dlg* d) {
             EXPECT_TRUE(child<wxRadioButton>(d, Dlg::ID_METENABLE_BTN)->GetValue());
             return selectAndOk(d, Dlg::ID_METDISABLE_BTN);
         },
         {}, [](Sector& s) { s[9] = 0x18; }, nullptr},
        // An unknown volume shows High (and is logged); choosing Low writes 1.
        {"volume 7", EmulatedPad::quickOptions(), prepareSector([](Sector& s) { s[2] = 7; }),
         [](Dlg* d) {
             EXPECT_TRUE(child<wxRadioButton>(d, Dlg::ID_HIGVOL_RBTN)->GetValue());
             return selectAndOk(d, Dlg::ID_LOWVOL_RBTN);
         },
         {}, [](Sector& s) { s[2] = 1; },
         [](EmulatedPad&, SettingsAnswers& a) {
             EXPECT_TRUE(logText().Contains("Unknown speaker volume setting (7)"));
             EXPECT_TRUE(logText().Contains("Setting speaker volume to 3"));
             EXPECT_TRUE(a.questions.empty()); // a volume change asks no question
             EXPECT_EQ(a.passwordsAsked, 1);
         }},
        // An analogue PAD without a language gets 01 before the dialog opens.
        {"analogue FF FF", analogue(), prepareSector([](Sector& s) { s[0] = s[1] = 0xFF; }),
         [](Dlg* d) {
             EXPECT_EQ(languages(d)->GetValue(), "English (UK)");
             Click(d, wxID_CANCEL);
             return d->GetReturnCode();
         },
         {}, [](Sector& s) { s[0] = 0, s[1] = 1; }, nullptr},
        // An analogue language change writes its id; the success question follows.
        {"analogue language", analogue(), prepareSector([](Sector&) {}),
         [](Dlg* d) { return chooseLanguage(d, "German"); }, {},
         [](Sector& s) { s[0] = 0, s[1] = 2; },
         [](EmulatedPad& p, SettingsAnswers& a) {
             ASSERT_EQ(a.questions.size(), 2u);
             EXPECT_EQ(a.questions[0], "Warning (risky): " + NS_Prompts::prompt_do_not_unplug("German"));
             EXPECT_TRUE(a.questions[1].StartsWith("Brenlow: Speech Prompts Successfully Changed."));
             EXPECT_EQ(p.device().speechEraseCount(), 0);
         }},
        // Digital: the image goes to the chip, its id into bytes 19-20.
        {"digital language", EmulatedPad::quickOptions(), prepareSector([](Sector&) {}),
         [](Dlg* d) { return chooseLanguage(d, "German"); }, {},
         [](Sector& s) { s[19] = 0, s[20] = 2; },
         [&pages](EmulatedPad& p, SettingsAnswers&) {
             EXPECT_EQ(p.device().speechImage(), fileBytes(kImages + "/pad_de_DE_std.mem"));
             EXPECT_TRUE(p.sim().log().contains("speech chip programmed: language 2"));
             EXPECT_EQ(pages, std::vector<wxString>{"http://manuals.example/pad/"});
         }},
        // Digital 09 09: not recognised, nothing selected; the code of the
        // language programmed is written (French is 3, though third in the list).
        {"digital 09 09", EmulatedPad::quickOptions(), prepareSector([](Sector& s) { s[19] = s[20] = 9; }),
         [](Dlg* d) {
             EXPECT_EQ(languages(d)->GetSelection(), wxNOT_FOUND);
             return chooseLanguage(d, "French"); // third of English (UK), German, French
         },
         {}, [](Sector& s) { s[19] = 0, s[20] = 3; },
         [](EmulatedPad& p, SettingsAnswers&) {
             EXPECT_EQ(p.device().speechImage(), fileBytes(kImages + "/pad_fr_FR_std.mem"));
             EXPECT_TRUE(p.sim().log().contains("speech chip programmed: language 3"));
         }},
        // The image vanished after the dialog opened: nothing is erased or written.
        {"vanished image", EmulatedPad::quickOptions(), prepareSector([](Sector&) {}),
         [](Dlg* d) {
             wxRemoveFile(kImages + "/pad_de_DE_std.mem");
             return chooseLanguage(d, "German");
         },
         {}, nullptr,
         [](EmulatedPad& p, SettingsAnswers& a) {
             EXPECT_EQ(p.device().speechEraseCount(), 0);
             EXPECT_TRUE(logText().Contains("Voice prompt image"));
             ASSERT_EQ(a.boxes.size(), 1u);
             EXPECT_TRUE(a.boxes[0].Contains("are no longer in the folder"));
         }},
        // Declining the warning: nothing written, nothing erased.
        {"declined warning", EmulatedPad::quickOptions(), prepareSector([](Sector&) {}),
         [](Dlg* d) { return chooseLanguage(d, "German"); }, {wxID_NO}, nullptr,
         [](EmulatedPad& p, SettingsAnswers& a) {
             EXPECT_EQ(p.device().speechEraseCount(), 0);
             EXPECT_EQ(a.passwordsAsked, 0);
         }},
        // The automatic-shock PAD lists its own languages from 50.
        {"automatic-shock language", [] {
             PadSimOptions o = EmulatedPad::quickOptions();
             o.autoShock = true;
             return o;
         }(),
         prepareSector([](Sector&) {}), [](Dlg* d) { return chooseLanguage(d, "German"); }, {},
         [](Sector& s) { s[19] = 5, s[20] = 2; },
         [](EmulatedPad& p, SettingsAnswers&) {
             EXPECT_EQ(p.device().speechImage(), fileBytes(kImages + "/pad_de_DE_auto.mem"));
             EXPECT_TRUE(p.sim().log().contains("command REPROGRAM_ASDS_CMD"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<wxString> images = std4;
        if (std::string(c.name) == "digital 09 09")
            images = {"pad_en_GB_std", "pad_de_DE_std", "pad_fr_FR_std"};
        if (c.options.autoShock)
            images = {"pad_en_GB_auto", "pad_de_DE_auto"};
        startWith(c.options, images, c.prepare);
        const Sector before = sector();
        SettingsAnswers answers;
        answers.act = c.act;
        answers.questionAnswers = c.questionAnswers;
        open();
        EXPECT_EQ(answers.opened, 1);
        Sector expected = before;
        if (c.expectSector)
            c.expectSector(expected);
        EXPECT_EQ(sector(), expected);
        if (c.check)
            c.check(*pad, answers);
        TearDown();
    }
}

// Analogue language bytes 0x0A 0x01: a warning and no dialog.
TEST_F(PadSettings, IllegalAnalogueLanguageOpensNoDialog)
{
    startWith(analogue(), {}, [](PadDevice& d) {
        Sector s = d.configSector();
        s[0] = 0x0A;
        s[1] = 0x01;
        d.setConfigSector(s);
    });
    SettingsAnswers answers;
    open();
    EXPECT_EQ(answers.opened, 0);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0], "Warning: The language detected is illegal.\n"
                                "Please contact your dealer for further information.");
}

// A PAD that does not confirm the record it was sent: the user is told,
// with the configuration sector and with the older PAD's block alike.
TEST_F(PadSettings, TellsWhenTheSettingsWereNotWritten)
{
    const struct {
        const char* name;
        PadSimOptions options;
        wxString message;
    } cases[] = {
        {"configuration sector", EmulatedPad::quickOptions(),
         "Communications Error: Check all connections and select option again"},
        {"configuration block", version10(analogue()),
         "Communications Error: The settings were not written to the PAD.\n"
         "Check all connections and select option again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.options, {});
        PadFaults faults;
        faults.wrongConfigEcho = true;
        pad->device().setFaults(faults);
        SettingsAnswers answers;
        answers.act = [](Dlg* d) { return selectAndOk(d, Dlg::ID_LOWVOL_RBTN); };
        open();
        EXPECT_EQ(answers.boxes, std::vector<wxString>{c.message});
        TearDown();
    }
}

// A change written to the PAD is told before the PAD restarts to use it.
TEST_F(PadSettings, TellsWhenTheSettingsWereWritten)
{
    startWith(EmulatedPad::quickOptions(), {});
    SettingsAnswers answers;
    answers.act = [](Dlg* d) { return selectAndOk(d, Dlg::ID_LOWVOL_RBTN); };
    open();
    EXPECT_EQ(sector()[2], 1);
    EXPECT_EQ(answers.boxes, std::vector<wxString>{"PAD Configuration: The new settings were written to the PAD.\n"
                                                   "The PAD restarts now to use them; it is linked again when it is "
                                                   "back."});
    EXPECT_TRUE(restarted());
}

// Leaving the password prompt without a password ends the settings dialog
// with Cancel, whichever way it is left: nothing is written or erased, and
// the PAD is not restarted (its link still answers).
TEST_F(PadSettings, LeavingThePasswordPromptLeavesThePadAlone)
{
    enum class Leave { Cancel, Escape, CloseBox };
    const struct {
        const char* name;
        Leave how;
        bool language; // a new language as well as a new volume
    } cases[] = {
        {"Cancel", Leave::Cancel, false},
        {"Escape", Leave::Escape, false},
        {"close box", Leave::CloseBox, false},
        {"Cancel after choosing a language", Leave::Cancel, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWith(EmulatedPad::quickOptions(), {"pad_en_GB_std", "pad_de_DE_std"});
        const Sector before = sector();
        SettingsAnswers answers;
        int result = wxID_NONE;
        answers.act = [&](Dlg* d) {
            child<wxRadioButton>(d, Dlg::ID_MAXVOL_RBTN)->SetValue(true);
            if (c.language) {
                result = chooseLanguage(d, "German");
            } else {
                Click(d, wxID_OK);
                result = d->GetReturnCode();
            }
            return result;
        };
        answers.onPassword = [how = c.how](PasswordProtectionDlg* prompt) {
            prompt->CallAfter([prompt, how] {
                switch (how) {
                case Leave::Cancel: Click(prompt, PasswordProtectionDlg::ID_CANCEL); break;
                case Leave::Escape: {
                    wxKeyEvent key(wxEVT_CHAR_HOOK);
                    key.m_keyCode = WXK_ESCAPE;
                    key.SetEventObject(prompt);
                    prompt->GetEventHandler()->ProcessEvent(key);
                    break;
                }
                case Leave::CloseBox: prompt->Close(); break;
                }
            });
            return wxID_NONE; // shown for real
        };
        open();
        EXPECT_EQ(answers.passwordsAsked, 1);
        EXPECT_EQ(result, wxID_CANCEL);
        EXPECT_TRUE(answers.boxes.empty());
        EXPECT_EQ(sector(), before);
        EXPECT_FALSE(pad->sim().log().contains("command WRITE_CONFIG_SECTOR_CMD"));
        EXPECT_EQ(pad->device().speechEraseCount(), 0);
        KVLPAD* link = frame->getPadConnection();
        ASSERT_NE(link, nullptr);
        unsigned char version[3] = {};
        EXPECT_EQ(link->getSWVersion(version), KVLPAD::SUCCESS);
        EXPECT_EQ(pad->sim().cycleCount(), 0);
        TearDown();
    }
}

// A new language is reported done only once the settings record naming it
// is written: the success question finds that record on the PAD already,
// and a write the PAD does not confirm gets the failure message instead.
TEST_F(PadSettings, LanguageChangeIsToldDoneOnlyOnceTheRecordIsWritten)
{
    const wxString checkConnections = "\nCheck all connections and select option again";
    const struct {
        const char* name;
        PadSimOptions options;
        bool writeFails;
        wxString failure; // the message box when the write fails
    } cases[] = {
        {"analogue", analogue(), false, {}},
        {"digital", EmulatedPad::quickOptions(), false, {}},
        {"software 1.0", version10(analogue()), false, {}},
        {"analogue, write fails", analogue(), true, NS_Prompts::prompt_languageNotChanged("German") + checkConnections},
        {"digital, write fails", EmulatedPad::quickOptions(), true,
         NS_Prompts::prompt_promptsWithoutSettings("German") + checkConnections},
        {"software 1.0, write fails", version10(analogue()), true,
         NS_Prompts::prompt_languageNotChanged("German") + checkConnections},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.options, {"pad_en_GB_std", "pad_de_DE_std"});
        const bool block = c.options.swMajor == 1 && c.options.swMinor == 0;
        auto record = [&] {
            if (block) {
                const auto b = pad->device().configBlock();
                return std::vector<unsigned char>(b.begin(), b.end());
            }
            const Sector s = sector();
            return std::vector<unsigned char>(s.begin(), s.end());
        };
        if (c.writeFails) {
            PadFaults faults;
            faults.wrongConfigEcho = true;
            pad->device().setFaults(faults);
        }
        SettingsAnswers answers;
        std::vector<std::vector<unsigned char>> recordAtQuestion;
        answers.atQuestion = [&] { recordAtQuestion.push_back(record()); };
        answers.act = [](Dlg* d) {
            child<wxRadioButton>(d, Dlg::ID_MAXVOL_RBTN)->SetValue(true);
            return chooseLanguage(d, "German");
        };
        open();
        if (c.writeFails) {
            EXPECT_EQ(answers.boxes, std::vector<wxString>{"Communications Error: " + c.failure});
            ASSERT_EQ(answers.questions.size(), 1u); // only the warning before
            EXPECT_TRUE(manualPages.empty());
        } else {
            EXPECT_TRUE(answers.boxes.empty());
            ASSERT_EQ(answers.questions.size(), 2u);
            EXPECT_TRUE(answers.questions[1].StartsWith("Brenlow: Speech Prompts Successfully Changed."));
            const std::vector<unsigned char> written = record();
            EXPECT_EQ(written[2], 4);
            EXPECT_EQ(recordAtQuestion.back(), written);
        }
        TearDown();
    }
}

// The PAD goes away half-way through the new prompts: the user learns that
// it has none now; answering No leaves the record's old language; Yes (after
// reconnecting it) programs the prompts again and then records the language.
TEST_F(PadSettings, ReprogrammingThatFailsHalfWayCanBeRetried)
{
    for (const bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "retry" : "give up");
        startWith(EmulatedPad::quickOptions(), {"pad_en_GB_std", "pad_de_DE_std"});
        PadFaults faults;
        faults.unplugDuringSpeechWrite = true;
        pad->device().setFaults(faults);
        SettingsAnswers answers;
        answers.act = [](Dlg* d) { return chooseLanguage(d, "German"); };
        answers.box = [&](const wxString& caption, const wxString&) {
            if (caption != "Warning" || !retry)
                return wxID_NO;
            pad->device().setFaults(PadFaults());
            pad->sim().replug();
            EXPECT_TRUE(pad->sim().waitAttached(true, 3000));
            return wxID_YES;
        };
        open();
        ASSERT_GE(answers.boxes.size(), 1u);
        EXPECT_EQ(answers.boxes[0], "Warning: " + NS_Prompts::prompt_reprogrammingError() + "\n\n" +
                                        NS_Prompts::prompt_retryReprogramming());
        EXPECT_TRUE(answers.boxes[0].Contains("no voice prompts"));
        if (retry) {
            EXPECT_EQ(answers.boxes.size(), 1u);
            EXPECT_EQ(pad->device().speechImage(), fileBytes(kImages + "/pad_de_DE_std.mem"));
            EXPECT_EQ(sector()[19], 0);
            EXPECT_EQ(sector()[20], 2);
            EXPECT_TRUE(restarted());
        } else {
            EXPECT_TRUE(pad->device().speechImage().empty());
            EXPECT_EQ(sector()[19], 0);
            EXPECT_EQ(sector()[20], 1);
        }
        TearDown();
    }
}

// Unplugged while the dialog is open: it closes with the communications
// message, and the PAD plugged in again is linked and configurable.
TEST_F(PadSettings, PadUnpluggedMidDialogEndsWithTheMessageAndComesBack)
{
    startWith(EmulatedPad::quickOptions(), {"pad_en_GB_std"});
    SettingsAnswers answers;
    answers.act = [&](Dlg*) {
        pad->sim().unplug();
        return wxID_NONE; // shown for real: its connection check closes it
    };
    open();
    EXPECT_EQ(answers.opened, 1);
    EXPECT_EQ(answers.boxes, std::vector<wxString>{"Communications Error: " + NS_Prompts::comms_error()});
    EXPECT_TRUE(runUntil([&] { return frame->getPadConnection() == nullptr; }));
    pad->sim().replug();
    ASSERT_TRUE(runUntil([&] { return frame->getPadConnection() != nullptr; }));
    // This time shown for real, and OK pressed in it.
    answers.act = [](Dlg* d) {
        d->CallAfter([d] {
            EXPECT_EQ(languages(d)->GetValue(), "English (UK)");
            child<wxRadioButton>(d, Dlg::ID_MAXVOL_RBTN)->SetValue(true);
            Click(d, wxID_OK);
        });
        return wxID_NONE;
    };
    open();
    EXPECT_EQ(answers.opened, 2);
    EXPECT_EQ(sector()[2], 4);
    EXPECT_TRUE(restarted());
}

// The demo images are sound prompt images of the language they are named for.
TEST(PromptImages, ShippedImagesNameTheirLanguage)
{
    const struct {
        const char* name;
        int language;
    } images[] = {{"pad_en_US_std", 0}, {"pad_en_GB_std", 1}, {"pad_de_DE_std", 2}, {"pad_fr_FR_std", 3},
                  {"pad_en_US_auto", 50}, {"pad_de_DE_auto", 52}};
    for (const auto& i : images) {
        PromptImage::Info info;
        std::string error;
        EXPECT_TRUE(PromptImage::Parse(fileBytes(StageDir() + "/Languages/" + i.name + ".mem"), info, error))
            << i.name << ": " << error;
        EXPECT_EQ(info.language, i.language) << i.name;
    }
}
