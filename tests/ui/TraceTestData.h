#pragma once
// Incidents for the trace view tests, built without a device: events by
// catalogue mnemonic and an ECG cache file with chosen values, in a fresh
// working directory holding the shipped catalogues.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/file.h>
#include <wx/utils.h>

#include "ByteOrder.h"
#include "Incident.h"
#include "TestWorkDir.h"
#include "VeyEventCode.h"
#include "VeyEventConfig.h"

class TraceTestData {
public:
    explicit TraceTestData(const char* language = "en")
        : m_codes(std::make_unique<VeyEventConfig>(m_dir.file(wxString("VeyOptions/") + language + "_veyoptions.conf")))
    {
    }

    const TestWorkDir& dir() const { return m_dir; }
    const VeyEventConfig& codes() const { return *m_codes; }

    int code(const char* mnemonic) const
    {
        const VeyEventCode* entry = m_codes->findEvent(wxString(mnemonic));
        EXPECT_NE(entry, nullptr) << mnemonic;
        return entry ? entry->getCode() : 0;
    }

    // An incident whose displayed events are built from (mnemonic, sample)
    // pairs and whose cache file holds the given values.
    std::unique_ptr<Incident> incident(const wxString& name, const std::vector<int32_t>& values,
                                       const std::vector<std::pair<const char*, int>>& events = {}) const
    {
        auto made = std::make_unique<Incident>(*m_codes, name);
        for (const auto& e : events)
            made->evtArray().push_back(SectorEvent(code(e.first), 0, e.second));
        made->evtArray();
        made->fillEventList();
        writeCache(made->ecgCacheFileName(), values);
        return made;
    }

    // Cache values from a function of the sample number.
    static std::vector<int32_t> values(int count, const std::function<int32_t(int)>& f)
    {
        std::vector<int32_t> v(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            v[static_cast<size_t>(i)] = f(i);
        return v;
    }

    static void writeCache(const wxString& path, const std::vector<int32_t>& values)
    {
        std::vector<unsigned char> bytes(values.size() * 4);
        for (size_t i = 0; i < values.size(); ++i)
            ByteOrder::write_u32be(bytes.data() + 4 * i, static_cast<uint32_t>(values[i]));
        wxFile file(path, wxFile::write);
        ASSERT_TRUE(file.IsOpened());
        ASSERT_EQ(file.Write(bytes.data(), bytes.size()), bytes.size());
    }

    // Pages of a PDF file as poppler's pdfinfo counts them; -1 when it cannot.
    static int pdfPages(const wxString& pdf)
    {
        wxArrayString out, err;
        if (wxExecute("pdfinfo \"" + pdf + "\"", out, err, wxEXEC_SYNC) != 0) {
            ADD_FAILURE() << "pdfinfo (poppler-utils) could not read " << pdf.utf8_str().data();
            return -1;
        }
        for (const wxString& line : out)
            if (line.StartsWith("Pages:"))
                return wxAtoi(wxString(line.Mid(6)).Trim(false));
        return -1;
    }

private:
    TestWorkDir m_dir;
    std::unique_ptr<VeyEventConfig> m_codes;
};
