// corda-zor-cli records list: every saved record of the record cache with its
// patient details and its start (from the record name: the device clock).
// With --files each record's files are read as well for the recording's
// length (the header's sample count) and the shocks delivered (EV_SYS_SHOCK
// records of the event file). The cache alone lists 100,000 records in a
// fraction of a second; the files cost two reads per record, so they are read
// only when asked for. For a record whose files are missing or unreadable the
// length and the shocks are null; "records verify" says what is wrong.

#include "RecordsCommand.h"

#include "IncidentCacheReader.h"
#include "Json.h"
#include "SectorEvent.h"
#include "UserFiles.h"
#include "VeyEventCode.h"
#include "VeyEventConfig.h"
#include "WFDBHeader.h"
#include "WFDBWrapper.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <wx/translation.h>

namespace RecordsCommand {

namespace {

// Bytes of an event file read at most (a record's event file is far smaller).
const size_t kMaxEventBytes = 16 * 1024 * 1024;

struct Facts {
    std::string start;      // "2015-03-12T09:30:05"; empty when the name gives none
    long long seconds = -1; // the recording's length; -1 unknown
    long long shocks = -1;  // -1 unknown
};

// The start a record name ("PAD"/"PDU", serial, DDMMYYhhmmss) holds, as ISO 8601 text.
std::string startOf(const wxString& name)
{
    if (name.length() < 15)
        return std::string();
    int f[6];
    for (size_t i = 0; i < 6; ++i) {
        const wxUniChar tens = name[name.length() - 12 + 2 * i], units = name[name.length() - 11 + 2 * i];
        if (tens < '0' || tens > '9' || units < '0' || units > '9')
            return std::string();
        f[i] = int(tens.GetValue() - '0') * 10 + int(units.GetValue() - '0');
    }
    if (f[0] < 1 || f[0] > 31 || f[1] < 1 || f[1] > 12 || f[3] > 23 || f[4] > 59 || f[5] > 59)
        return std::string();
    // "20YY-MM-DDThh:mm:ss" from the two-digit fields.
    std::string text = "20YY-MM-DDThh:mm:ss";
    const int order[6] = {2, 1, 0, 3, 4, 5};
    const size_t at[6] = {2, 5, 8, 11, 14, 17};
    for (int i = 0; i < 6; ++i) {
        text[at[i]] = char('0' + f[order[i]] / 10);
        text[at[i] + 1] = char('0' + f[order[i]] % 10);
    }
    return text;
}

Facts factsOf(const wxString& name, int shockCode, bool files)
{
    Facts facts;
    facts.start = startOf(name);
    if (!files || !WFDBWrapper::isPlainRecordName(name))
        return facts;
    const wxString base = WFDBWrapper::REPOSITORY + "/" + name;
    std::string bytes;
    WFDBHeader header;
    if (UserFiles::ReadRegular(base + WFDBWrapper::HEADER_EXT, WFDBHeader::MAX_SIZE, bytes) &&
        header.parse(bytes.data(), bytes.size(), name) == 0 && header.nsamp > 0)
        facts.seconds = std::llround(double(header.nsamp) / WFDBWrapper::AED_SAMPLE_FREQ);
    if (shockCode >= 0 && UserFiles::ReadRegular(base + ".evt", kMaxEventBytes, bytes)) {
        facts.shocks = 0;
        for (size_t at = 0; at + SectorEvent::RECORD_SIZE <= bytes.size(); at += SectorEvent::RECORD_SIZE)
            if (SectorEvent(reinterpret_cast<const unsigned char*>(bytes.data() + at)).getCode() == shockCode)
                ++facts.shocks;
    }
    return facts;
}

wxString durationText(long long seconds)
{
    if (seconds < 0)
        return "-";
    return seconds >= 3600 ? wxString::Format("%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60)
                           : wxString::Format("%lld:%02lld", seconds / 60, seconds % 60);
}

void writeJson(const IncidentCacheReader& cache, int shockCode, bool files)
{
    JsonWriter json;
    json.beginArray();
    for (const CacheDBLineEntry& line : cache.getDBLines()) {
        const Facts facts = factsOf(line.getName(), shockCode, files);
        json.newline().beginObject()
            .key("name").value(line.getName())
            .key("type").value(line.fieldUtf8(CacheDBLineEntry::Type))
            .key("surname").value(line.fieldUtf8(CacheDBLineEntry::Surname))
            .key("forename").value(line.fieldUtf8(CacheDBLineEntry::Forename))
            .key("dateOfBirth").value(line.fieldUtf8(CacheDBLineEntry::DateOfBirth))
            .key("patientId").value(line.fieldUtf8(CacheDBLineEntry::Id))
            .key("date").value(line.fieldUtf8(CacheDBLineEntry::Date))
            .key("serial").value(line.fieldUtf8(CacheDBLineEntry::Serial));
        json.key("start");
        if (facts.start.empty())
            json.null();
        else
            json.value(facts.start);
        if (files) {
            json.key("duration");
            if (facts.seconds < 0)
                json.null();
            else
                json.value(facts.seconds);
            json.key("shocks");
            if (facts.shocks < 0)
                json.null();
            else
                json.value(facts.shocks);
        }
        json.endObject();
        if (json.text().size() > 60000)
            json.flushTo(stdout);
    }
    if (!cache.getDBLines().empty())
        json.raw("\n");
    json.endArray();
    json.raw("\n");
    json.flushTo(stdout);
}

void writeTable(const IncidentCacheReader& cache, int shockCode, bool files)
{
    // TRANSLATORS: column heads of the command-line tool's record list, separated by TABs
    wxString text = (files ? _("Type\tName\tStart\tDuration\tShocks\tSurname\tForename\tDate of birth\tID")
                           // TRANSLATORS: column heads of the command-line tool's record list, separated by TABs
                           : _("Type\tName\tStart\tSurname\tForename\tDate of birth\tID")) +
                    "\n";
    for (const CacheDBLineEntry& line : cache.getDBLines()) {
        const Facts facts = factsOf(line.getName(), shockCode, files);
        wxString start = facts.start.empty() ? wxString("-") : wxString(facts.start);
        start.Replace("T", " ");
        text += line.getRecType() + "\t" + line.getName() + "\t" + start + "\t";
        if (files)
            text += durationText(facts.seconds) + "\t" +
                    (facts.shocks < 0 ? wxString("-") : wxString::Format("%lld", facts.shocks)) + "\t";
        text += line.getSurname() + "\t" + line.getForename() + "\t" + line.getDOB() + "\t" + line.getID() + "\n";
    }
    Cli::Out(text);
}

} // namespace

int List(const Cli::Args& args)
{
    Cli::Options options("records list", _("Lists the saved records: one per line, or as JSON."));
    options.parser().AddSwitch("j", "json", _("write JSON"));
    options.parser().AddSwitch("F", "files", _("read each record's files too, for its duration and shocks (slower)"));
    if (const int done = options.Parse(args); done >= 0)
        return done;
    const bool files = options.parser().Found("files");
    int shockCode = -1;
    std::unique_ptr<VeyEventConfig> codes;
    if (files) {
        codes = Cli::LoadCatalogue();
        if (!codes)
            return Cli::EXIT_FAILED;
        const VeyEventCode* shock = codes->findEvent(wxString("EV_SYS_SHOCK"));
        shockCode = shock ? int(shock->getCode()) : -1;
    }

    IncidentCacheReader cache(wxString(), IncidentCacheReader::LookOnly{});
    if (cache.isReadOnly())
        return Cli::Fail(cache.readOnlyMessage());
    if (options.parser().Found("json"))
        writeJson(cache, shockCode, files);
    else
        writeTable(cache, shockCode, files);
    return Cli::EXIT_OK;
}

} // namespace RecordsCommand
