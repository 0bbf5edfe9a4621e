/*
 * Two virtual report lists, one row per PAD summary and one per history entry, plus the text
 * helpers that format their cells. Each list sizes its columns once in its constructor from
 * translated headers and sample texts. Its rows live in a vector that setPads or setEntries
 * replaces whole. The control then asks OnGetItemText for each visible cell by row and column
 * number.
 */
#include "PadHistoryList.h"

#include "ListColumns.h"
#include "ShownTime.h"

#include <cstdlib>

namespace {

// Each enum must follow the order in which its list's constructor appends columns, because a
// cell's column is looked up by that number.
enum PadColumn { SERIAL, LAST_SEEN, UNSAVED, LAST_TEST, TEST_RESULT, BATTERY, CLOCK, MODEL };
enum EntryColumn { TIME, OPERATION, DETAIL, RESULT, SOFTWARE, ENTRY_BATTERY, ENTRY_CLOCK, INCIDENTS };

// Dates of every month and the widest digits, as the lines will show them.
std::vector<wxString> instantSamples()
{
    std::vector<wxString> samples;
    for (int month = wxDateTime::Jan; month <= wxDateTime::Dec; ++month)
        samples.push_back(ShownTime::DateTimeZone(wxDateTime(28, wxDateTime::Month(month), 2024, 22, 58, 58)));
    return samples;
}

std::vector<wxString> daySamples()
{
    std::vector<wxString> samples;
    for (int month = wxDateTime::Jan; month <= wxDateTime::Dec; ++month)
        samples.push_back(ShownTime::Date(wxDateTime(28, wxDateTime::Month(month), 2024, 22, 58, 58)));
    return samples;
}

} // namespace

namespace PadHistoryText {

wxString Instant(int64_t secondsUtc)
{
    // The UTC seconds become a wxDateTime for that moment; ShownTime decides how it is written.
    return ShownTime::DateTimeZone(wxDateTime(time_t(secondsUtc)));
}

wxString Day(int64_t secondsUtc)
{
    return ShownTime::Date(wxDateTime(time_t(secondsUtc)));
}

wxString ClockOffset(const std::optional<int64_t>& seconds)
{
    // An absent offset leaves the cell empty.
    if (!seconds)
        return wxString();
    // The magnitude is split into hours, minutes and seconds and the sign is written separately:
    // -3725 gives "-01:02:05". Hours are not wrapped at 24.
    const long long value = std::llabs(static_cast<long long>(*seconds));
    return wxString::Format("%c%02lld:%02lld:%02lld", *seconds < 0 ? '-' : '+', value / 3600, value / 60 % 60,
                            value % 60);
}

wxString Model(const wxString& model)
{
    if (model == PadReading::AUTO_SHOCK_MODEL)
        return _("Automatic shock");
    if (model == PadReading::STANDARD_MODEL)
        return _("Standard");
    // Models other than the two known ones are shown as stored.
    return model;
}

wxString Number(const std::optional<int64_t>& value)
{
    // An absent value leaves the cell empty.
    return value ? wxString::Format("%lld", static_cast<long long>(*value)) : wxString();
}

} // namespace PadHistoryText

PadHistoryList::PadHistoryList(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxListView(parent, id, wxDefaultPosition, size, wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_SUNKEN)
{
    // What matters most first: the list scrolls sideways for the rest.
    const std::vector<wxString> days = daySamples();
    // Each width is the largest of the minimum given, the header's width and every sample's width.
    ListColumns::append(*this, _("Serial Number"), 70, {"88888888"});
    ListColumns::append(*this, _("Last Seen"), 70, days);
    ListColumns::append(*this, _("Unsaved Events"), 40, {"888"});
    ListColumns::append(*this, _("Last Self-Test"), 70, days);
    ListColumns::append(*this, _("Result"), 50, {_("Passed"), _("Failed")});
    ListColumns::append(*this, _("Battery"), 40, {"88888"});
    ListColumns::append(*this, _("Clock Offset"), 60, {"+88:58:58"});
    ListColumns::append(*this, _("Model"), 60, {PadHistoryText::Model(PadReading::AUTO_SHOCK_MODEL)});
}

void PadHistoryList::setPads(std::vector<PadSummary> pads)
{
    m_pads = std::move(pads);
    // SetItemCount tells the virtual control how many rows to ask for. Refresh repaints the
    // visible cells from the new vector.
    SetItemCount(long(m_pads.size()));
    Refresh();
}

wxString PadHistoryList::OnGetItemText(long item, long column) const
{
    // Rows the control asks for outside the vector show as empty.
    if (item < 0 || size_t(item) >= m_pads.size())
        return wxString();
    const PadSummary& pad = m_pads[size_t(item)];
    switch (column) {
    case SERIAL: return pad.serial;
    case MODEL: return PadHistoryText::Model(pad.model);
    case LAST_SEEN: return PadHistoryText::Day(pad.lastSeenUtc);
    case LAST_TEST: return pad.lastSelfTestUtc ? PadHistoryText::Day(*pad.lastSelfTestUtc) : wxString();
    case TEST_RESULT:
        // With no self-test recorded the cell is empty and the pass flag is not read.
        return !pad.lastSelfTestUtc ? wxString() : pad.lastSelfTestPassed ? _("Passed") : _("Failed");
    // The battery value is widened into the optional<int64_t> that Number takes, and an absent
    // value stays absent.
    case BATTERY: return PadHistoryText::Number(pad.battery ? std::optional<int64_t>(*pad.battery) : std::nullopt);
    case CLOCK: return PadHistoryText::ClockOffset(pad.clockOffsetSeconds);
    // Always shown, so a PAD with no unsaved events shows "0".
    case UNSAVED: return wxString::Format("%d", pad.unsavedIncidents);
    default: return wxString();
    }
}

PadEntriesList::PadEntriesList(wxWindow* parent, wxWindowID id, const wxSize& size,
                               std::function<wxString(const wxString&)> testName)
    : wxListView(parent, id, wxDefaultPosition, size, wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_SUNKEN),
      m_testName(std::move(testName))
{
    // The column is sized from the labels of all six operations.
    std::vector<wxString> operations;
    for (PadOperation op : {PadOperation::Link, PadOperation::Download, PadOperation::Erase, PadOperation::ClockSet,
                            PadOperation::Settings, PadOperation::SelfTest})
        operations.push_back(PadOperations::Label(op));
    ListColumns::append(*this, _("Time"), 120, instantSamples());
    ListColumns::append(*this, _("Operation"), 70, operations);
    // With no samples this column is the wider of 90 pixels and its header.
    ListColumns::append(*this, _("Details"), 90, {});
    ListColumns::append(*this, _("Result"), 50, {_("Succeeded"), _("Failed")});
    ListColumns::append(*this, _("Software"), 40, {"8.88.88"});
    ListColumns::append(*this, _("Battery"), 40, {"88888"});
    ListColumns::append(*this, _("Clock Offset"), 60, {"+88:58:58"});
    ListColumns::append(*this, _("Events Found"), 40, {"888"});
}

void PadEntriesList::setEntries(std::vector<PadHistoryEntry> entries)
{
    m_entries = std::move(entries);
    // The control rereads every visible cell from the new entries.
    SetItemCount(long(m_entries.size()));
    Refresh();
}

wxString PadEntriesList::OnGetItemText(long item, long column) const
{
    if (item < 0 || size_t(item) >= m_entries.size())
        return wxString();
    const PadHistoryEntry& e = m_entries[size_t(item)];
    switch (column) {
    case TIME: return PadHistoryText::Instant(e.timeUtc);
    case OPERATION: return PadOperations::Label(e.operation);
    case DETAIL:
        // A self-test's detail goes through the name function given to the constructor, when there
        // is one; other details are shown as stored.
        return e.operation == PadOperation::SelfTest && m_testName ? m_testName(e.detail) : e.detail;
    case RESULT: return e.succeeded ? _("Succeeded") : _("Failed");
    case SOFTWARE: return e.pad.software;
    case ENTRY_BATTERY:
        return PadHistoryText::Number(e.pad.battery ? std::optional<int64_t>(*e.pad.battery) : std::nullopt);
    case ENTRY_CLOCK: return PadHistoryText::ClockOffset(e.pad.clockOffsetSeconds);
    case INCIDENTS: return PadHistoryText::Number(e.incidents ? std::optional<int64_t>(*e.incidents) : std::nullopt);
    default: return wxString();
    }
}
