#pragma once
// A test with the main window open in English in a fresh working folder,
// the start-up pauses and the PAD link switched off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "TestWorkDir.h"
#include "wxCordaMainFrm.h"

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("CORDA_NO_STARTUP_PAUSES", "1", 1);
        unsetenv("CORDA_PAD_LINK");
        dir = std::make_unique<TestWorkDir>();
        frame = new wxCordaMainFrm(nullptr, "en", wxID_ANY, " Corda ZOR 1.3.0");
        frame->Show();
    }
    void TearDown() override
    {
        delete frame;
        dir.reset();
    }

    std::unique_ptr<TestWorkDir> dir;
    wxCordaMainFrm* frame = nullptr;
};
