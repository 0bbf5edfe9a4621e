#pragma once
// Helpers for the tests of the password, settings and standard dialogs:
// a temporary configuration store and installation settings, pressing a
// button as the user would, and a modal expectation that runs test code
// against the dialog that would have been shown.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <wx/button.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/testing.h>

#include "TestWorkDir.h"

// An empty working directory with installation settings (factory password
// "corda") and a configuration store in a file inside it, installed as the
// store wxConfigBase::Get() returns. The user's real configuration is never touched.
class PrefsTestEnvironment {
public:
    explicit PrefsTestEnvironment(const wxString& configFile = "store.ini") : m_dir(false)
    {
        m_dir.write("Settings/installation.ini",
                    "[Password]\nFactoryDefault=corda\n[Support]\nEmail=help@corda.example\n");
        wxString path = configFile.StartsWith("/") ? configFile : m_dir.file(configFile);
        m_config = new wxFileConfig(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        m_previous = wxConfigBase::Set(m_config);
    }
    ~PrefsTestEnvironment()
    {
        wxConfigBase::Set(m_previous);
        delete m_config;
    }
    PrefsTestEnvironment(const PrefsTestEnvironment&) = delete;
    PrefsTestEnvironment& operator=(const PrefsTestEnvironment&) = delete;

    wxConfigBase* config() const { return m_config; }
    const TestWorkDir& dir() const { return m_dir; }

private:
    TestWorkDir m_dir;
    wxConfigBase* m_config = nullptr;
    wxConfigBase* m_previous = nullptr;
};

// The same working directory with the shipped English event catalogue in
// "VeyOptions", as the main window needs it.
struct CatalogueTestEnvironment : PrefsTestEnvironment {
    CatalogueTestEnvironment()
    {
        wxFileName::Mkdir(dir().file("VeyOptions"), 0700);
        wxCopyFile(StageDir() + "/VeyOptions/en_veyoptions.conf", dir().file("VeyOptions/en_veyoptions.conf"));
    }
};

// Presses the button with the given identifier inside dialog.
inline void Click(wxWindow* dialog, int id)
{
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_TRUE(button != nullptr) << "no button " << id;
    ASSERT_TRUE(button->IsEnabled()) << "button " << id << " is disabled";
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Expects a modal run of a T and lets the test act on the dialog; the
// function's result is what ShowModal() returns.
template <class T>
class ExpectDialog : public wxExpectModalBase<T, ExpectDialog<T>> {
public:
    explicit ExpectDialog(std::function<int(T*)> act) : m_act(std::move(act)) {}

protected:
    int OnInvoked(T* dialog) const override { return m_act(dialog); }

private:
    std::function<int(T*)> m_act;
};
