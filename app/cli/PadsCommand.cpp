// corda-zor-cli pads: every PAD linked to this computer, from the PAD history
// ("devices.sqlite", PadHistory): one per line, or as JSON or CSV with the
// fields of the window's "PAD History" export (PadListFormat). Incidents
// downloaded but not saved are counted against the record cache's names.
// Reading never creates the history, nor changes it.

#include "Commands.h"

#include "IncidentCacheReader.h"
#include "PadHistory.h"
#include "PadListFormat.h"

#include <unordered_set>

#include <wx/translation.h>

namespace PadsCommand {

namespace {

wxString orDash(const wxString& text)
{
    return text.empty() ? wxString("-") : text;
}

void writeTable(const std::vector<PadSummary>& pads)
{
    // TRANSLATORS: column heads of the command-line tool's list of PADs, separated by TABs
    wxString text = _("Serial\tLast seen\tUnsaved events\tLast self-test\tResult\tBattery\tClock offset (s)\tModel") +
                    "\n";
    for (const PadSummary& pad : pads) {
        text += pad.serial + "\t" + PadListFormat::IsoUtc(pad.lastSeenUtc) + "\t" +
                wxString::Format("%d", pad.unsavedIncidents) + "\t";
        if (pad.lastSelfTestUtc)
            text += PadListFormat::IsoUtc(*pad.lastSelfTestUtc) + "\t" + (pad.lastSelfTestPassed ? _("passed") : _("failed"));
        else
            text += "-\t-";
        text += "\t" + (pad.battery ? wxString::Format("%d", *pad.battery) : wxString("-"));
        text += "\t" + (pad.clockOffsetSeconds ? wxString::Format("%+lld", static_cast<long long>(*pad.clockOffsetSeconds))
                                               : wxString("-"));
        text += "\t" + orDash(pad.model) + "\n";
    }
    Cli::Out(text);
}

} // namespace

wxString Help()
{
    return wxString("pads [--json | --csv]\n") + "  " + _("every PAD linked to this computer, from its history") + "\n";
}

int Run(const Cli::Args& args)
{
    Cli::Options options("pads", _("Lists every PAD linked to this computer: one per line, or as JSON or CSV."));
    options.parser().AddSwitch("j", "json", _("write JSON"));
    options.parser().AddSwitch("c", "csv", _("write CSV"));
    if (const int done = options.Parse(args); done >= 0)
        return done;
    if (options.parser().Found("json") && options.parser().Found("csv"))
        return Cli::Usage("pads", _("--json and --csv cannot be given together."));

    IncidentCacheReader cache(wxString(), IncidentCacheReader::LookOnly{});
    if (cache.isReadOnly())
        return Cli::Fail(cache.readOnlyMessage());
    std::unordered_set<wxString> saved;
    for (const CacheDBLineEntry& line : cache.getDBLines())
        saved.insert(line.getName());

    PadHistory history;
    const std::vector<PadSummary> pads = history.pads([&saved](const wxString& name) { return saved.count(name) > 0; });
    if (history.problem() != PadHistory::Problem::NONE)
        return Cli::Fail(history.problemText());
    if (options.parser().Found("json"))
        Cli::Out(PadListFormat::Json(pads));
    else if (options.parser().Found("csv"))
        Cli::Out(PadListFormat::Csv(pads));
    else
        writeTable(pads);
    return Cli::EXIT_OK;
}

} // namespace PadsCommand
