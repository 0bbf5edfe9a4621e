#include "BasicUI.h"

#include <wx/app.h>

namespace BasicUI {

Progress::~Progress() = default;
Services::~Services() = default;

namespace {

class NullProgress final : public Progress {
public:
    explicit NullProgress(int maximum) : m_range(maximum) {}
    bool Update(int value, const wxString&) override
    {
        m_value = value;
        return true;
    }
    int GetValue() const override { return m_value; }
    int GetRange() const override { return m_range; }

private:
    int m_value = 0;
    int m_range;
};

class DefaultServices final : public Services {
public:
    void Yield() override
    {
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
    }
    void BeginBusyCursor() override {}
    void EndBusyCursor() override {}
    void ShowBusyNotice(const wxString&) override {}
    void HideBusyNotice() override {}
    std::unique_ptr<Progress> MakeProgress(const wxString&, const wxString&, int maximum,
                                           unsigned) override
    {
        return std::make_unique<NullProgress>(maximum);
    }
};

DefaultServices g_default;
Services* g_installed = nullptr;

} // namespace

Services* Install(Services* services)
{
    Services* previous = g_installed;
    g_installed = services;
    return previous;
}

Services& Get()
{
    return g_installed ? *g_installed : static_cast<Services&>(g_default);
}

void Yield()
{
    Get().Yield();
}

std::unique_ptr<Progress> MakeProgress(const wxString& title, const wxString& message, int maximum,
                                       unsigned flags)
{
    return Get().MakeProgress(title, message, maximum, flags);
}

} // namespace BasicUI
