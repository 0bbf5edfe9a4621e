#pragma once
// Helpers for the tests of saving and managing records: incidents made in
// memory, records saved the program's way, looking at the repository, and
// message boxes checked before they are answered.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "CacheDBLineEntry.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "MessageBoxTesting.h"
#include "SectorEvent.h"
#include "VeyEventConfig.h"
#include "WFDBWrapper.h"

// An incident of frames ECG samples (and as many ICG samples) with a few raw
// events, and a voice recording of audioBytes samples when not 0.
inline std::unique_ptr<Incident> MakeIncident(const VeyEventConfig& codes, const wxString& name, size_t frames = 2000,
                                              bool icg = false, size_t audioBytes = 0)
{
    auto incident = std::make_unique<Incident>(codes, name);
    for (size_t i = 0; i < frames; ++i) {
        incident->ecgMemory().AppendByte(static_cast<char>(128 + (i % 50) - 25));
        if (icg)
            incident->icgMemory().AppendByte(static_cast<char>(100 + (i % 7)));
    }
    for (int i = 0; i < 3; ++i)
        incident->evtArray().push_back(SectorEvent(40 + i, i, i * 100));
    if (audioBytes > 0) {
        for (size_t i = 0; i < audioBytes; ++i)
            incident->spkMemory().AppendByte(static_cast<char>(i));
        EXPECT_EQ(incident->convertAudioData(), 2);
    }
    return incident;
}

// Saves an incident as the next record of type in the cache, as the save
// workflow does (files first, then the cache line, then the cache files).
inline wxString SaveRecord(IncidentCacheReader& cache, const VeyEventConfig& codes, const wxString& name,
                           const wxString& type, const wxString& surname, const wxString& forename,
                           const wxString& id)
{
    if (cache.getNextTypeNumber(type).empty())
        cache.addNewRecordTypeName(type);
    const wxString recType = cache.getNextTypeNumber(type);
    EXPECT_GE(MakeIncident(codes, name)->saveToRepository(name), 0) << name;
    EXPECT_EQ(cache.addRecord(CacheDBLineEntry(name, recType, "12 Mar 2024 10:30:00 CET", surname, forename,
                                               "01/02/1960", id, "31415926")),
              IncidentCacheReader::ADD_OK);
    EXPECT_EQ(cache.flushToFiles(), 1);
    return recType;
}

// The path of the record's file with that extension in "Repository".
inline wxString RecordFile(const wxString& name, const wxString& extension)
{
    return wxFileName(WFDBWrapper::REPOSITORY, name + "." + extension).GetFullPath();
}

inline bool Exists(const wxString& path)
{
    return wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW);
}

// A message box: its caption, its icon and the texts its message must hold
// are checked before it is answered with OK; told, when given, receives the
// whole message.
class ExpectBox : public wxExpectModalBase<wxGenericMessageDialog> {
public:
    ExpectBox(const wxString& caption, long icon, std::vector<wxString> texts, wxString* told = nullptr)
        : m_caption(caption), m_icon(icon), m_texts(std::move(texts)), m_told(told)
    {
    }

protected:
    int OnInvoked(wxGenericMessageDialog* box) const override
    {
        EXPECT_EQ(box->GetTitle(), m_caption) << box->GetMessage();
        EXPECT_EQ(box->GetMessageDialogStyle() & wxICON_MASK, m_icon) << box->GetMessage();
        for (const wxString& text : m_texts)
            EXPECT_TRUE(box->GetMessage().Contains(text)) << "\"" << box->GetMessage() << "\" lacks \"" << text << "\"";
        if (m_told)
            *m_told = box->GetMessage();
        return wxID_OK;
    }

private:
    wxString m_caption;
    long m_icon;
    std::vector<wxString> m_texts;
    wxString* m_told;
};
