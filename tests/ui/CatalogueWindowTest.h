#pragma once
// A test of the main window over a private working directory with the shipped
// English event catalogue and a password store (CatalogueTestEnvironment):
// the catalogue loaded for the test's own records, the start-up pauses and
// the PAD link off; the window the test opens is closed after it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <wx/app.h>

#include "PrefsDialogTesting.h"
#include "VeyEventConfig.h"
#include "wxCordaMainFrm.h"

class CatalogueWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
        unsetenv("CORDA_PAD_LINK");
        codes = std::make_unique<VeyEventConfig>(env.dir().file("VeyOptions/en_veyoptions.conf"));
        ASSERT_TRUE(codes->didInitialise());
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }

    CatalogueTestEnvironment env;
    std::unique_ptr<VeyEventConfig> codes;
    wxCordaMainFrm* frame = nullptr;
};
