#pragma once
// What the memory-card tests share: incidents to put on a card, a fixture
// that writes cards made by the card maker (CardSynthesizer) into a scratch
// folder and lists them with the shipped catalogue, and BasicUI services
// whose progress displays cancel, or act on the card, at a chosen update.

#include "BasicUI.h"
#include "CardSynthesizer.h"
#include "FATController.h"
#include "TestWorkDir.h"
#include "VeyEventConfig.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <wx/string.h>

inline CardIncidentSpec userStart(int day, double seconds = 6.0)
{
    CardIncidentSpec c;
    c.incident.startUtc = PadDateTime{2024, 6, day, 10, 15, 30};
    c.incident.script = {PadRhythmStep{PadRhythm::PadsOff, seconds}};
    return c;
}

inline CardIncidentSpec autoStart(int day, int selfTestParam = -2, std::vector<int> prompts = {})
{
    CardIncidentSpec c;
    c.incident.startUtc = PadDateTime{2024, 6, day, 3, 0, 0};
    c.incident.autoStart = true;
    c.selfTestParam = selfTestParam;
    c.prompts = prompts;
    return c;
}

class FATControllerCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        catalogue = dir.file("VeyOptions/en_veyoptions.conf");
        codes = std::make_unique<VeyEventConfig>(catalogue);
        ASSERT_TRUE(codes->didInitialise());
        fc = std::make_unique<FATController>(*codes);
    }
    // Writes a card made from options into a new folder; returns the folder.
    wxString make(CardOptions options, std::unique_ptr<CardSynthesizer>* keep = nullptr)
    {
        options.cataloguePath = catalogue.utf8_string();
        auto card = std::make_unique<CardSynthesizer>(options);
        std::string error;
        const wxString folder = dir.file(wxString::Format("card%d", ++cards));
        EXPECT_TRUE(card->build(error)) << error;
        EXPECT_TRUE(card->write(folder.utf8_string(), error)) << error;
        if (keep)
            *keep = std::move(card);
        return folder;
    }
    wxString make(std::vector<CardIncidentSpec> incidents)
    {
        CardOptions o;
        o.incidents = incidents;
        return make(o);
    }

    TestWorkDir dir;
    wxString catalogue;
    std::unique_ptr<VeyEventConfig> codes;
    std::unique_ptr<FATController> fc;
    int cards = 0;
};

// Progress displays that cancel at the update numbered cancelAt (1-based; 0
// never), and run action at the one numbered actAt.
class CancellingUI final : public BasicUI::Services {
public:
    CancellingUI() : mp_previous(BasicUI::Install(this)) {}
    ~CancellingUI() override { BasicUI::Install(mp_previous); }
    void Yield() override {}
    void BeginBusyCursor() override {}
    void EndBusyCursor() override {}
    void ShowBusyNotice(const wxString&) override {}
    void HideBusyNotice() override {}
    std::unique_ptr<BasicUI::Progress> MakeProgress(const wxString& title, const wxString&, int maximum,
                                                    unsigned flags) override
    {
        titles.push_back(title);
        this->flags.push_back(flags);
        maxima.push_back(maximum);
        return std::make_unique<Cancelling>(*this);
    }
    int cancelAt = 0;
    int updates = 0;
    // Runs at the update numbered actAt (1-based; 0 never), before it is answered.
    int actAt = 0;
    std::function<void()> action;
    std::vector<wxString> titles;
    std::vector<unsigned> flags;
    std::vector<int> maxima;

private:
    class Cancelling final : public BasicUI::Progress {
    public:
        explicit Cancelling(CancellingUI& ui) : m_ui(ui) {}
        bool Update(int value, const wxString&) override
        {
            m_value = value;
            if (++m_ui.updates == m_ui.actAt && m_ui.action)
                m_ui.action();
            return m_ui.updates != m_ui.cancelAt;
        }
        int GetValue() const override { return m_value; }
        int GetRange() const override { return 0; }

    private:
        CancellingUI& m_ui;
        int m_value = 0;
    };
    BasicUI::Services* mp_previous;
};
