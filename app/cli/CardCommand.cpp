// corda-zor-cli card: a PDU memory card folder (the one CardLocator finds, as
// the window's PDU button does, or --card DIR), read through the window's
// FATController: its incidents listed, and exported as EDF+, WFDB or CSV.

#include "Commands.h"

#include "CardLocator.h"
#include "ExportBatch.h"
#include "ExportFormat.h"
#include "ExportRecord.h"
#include "FATController.h"
#include "Incident.h"
#include "Json.h"
#include "PDUConfig.h"
#include "TerminalUI.h"
#include "VeyEventConfig.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>

namespace CardCommand {

namespace {

wxString commsError()
{
    return _("There was a problem communicating with the device.") + "\n\n" +
           _("Try re-making the connection and try again");
}

void addCardOption(wxCmdLineParser& parser)
{
    parser.AddOption("c", "card", _("the card's folder (default: the card found where removable media appear)"),
                     wxCMD_LINE_VAL_STRING);
}

// The card folder, or empty after telling the user there is none.
wxString cardFolder(const wxCmdLineParser& parser)
{
    wxString folder;
    // A folder given with --card must pass isCardFolder. When it does not, no search is made, so a
    // wrong --card fails even with a card plugged in.
    if (parser.Found("card", &folder)) {
        if (CardLocator::isCardFolder(folder))
            return folder;
    } else {
        folder = CardLocator::findCard();
        if (!folder.empty())
            return folder;
    }
    // Both paths end here on failure. The empty return tells the caller the message has already
    // been shown.
    Cli::Err(_("Cannot find Card.") + "\n" + _("Please check connections and try again"));
    return wxString();
}

// The card's incidents listed in controller, each with the PDU serial; false after a message.
bool listCard(FATController& controller, const wxString& folder)
{
    // A negative result is a failure, and an empty failure text falls back to the generic message.
    // config.dat is read only once the list has been filled.
    if (const int result = controller.fillCRIncidentList(folder); result < 0) {
        wxLogError("PDU Data failed (result %d)", result);
        const wxString message = FATController::failureMessage(result);
        Cli::Err(message.empty() ? commsError() : message);
        return false;
    }
    std::vector<unsigned char> config;
    if (!PDUConfig::readConfig(FATController::cardFile(folder, "config.dat"), config)) {
        wxLogError("PDU Data: config.dat cannot be read");
        Cli::Err(commsError());
        return false;
    }
    wxString serial;
    // The serial is searched in the bytes from IDENTITY_OFFSET: at most IDENTITY_SIZE of them, and
    // never past the end of config.dat. A file that ends at or before the offset, or a search that
    // finds nothing, gives the unknown text instead, so listing still succeeds without a serial.
    if (config.size() <= PDUConfig::IDENTITY_OFFSET ||
        !PDUConfig::findSerialNumber(config.data() + PDUConfig::IDENTITY_OFFSET,
                                     std::min(config.size() - PDUConfig::IDENTITY_OFFSET, PDUConfig::IDENTITY_SIZE),
                                     serial))
        serial = PDUConfig::unknownText();
    controller.setBatSerNo(serial);
    wxLogMessage("PDU Data: %zu incidents listed", controller.getList().size());
    return true;
}

// A card found and its incidents listed, with the catalogue they were read
// by; no controller after a message.
struct ListedCard {
    wxString folder;
    // codes is declared before controller. Members are destroyed in reverse order, so the
    // controller, built from a reference to *codes, always goes first.
    std::unique_ptr<VeyEventConfig> codes;
    std::unique_ptr<FATController> controller;
};

ListedCard readCard(const wxCmdLineParser& parser)
{
    ListedCard card;
    // Each step stops at the first failure, which has already told the user. Callers look only at
    // controller, so a returned card may still carry a folder or a catalogue.
    card.folder = cardFolder(parser);
    if (card.folder.empty())
        return card;
    card.codes = Cli::LoadCatalogue();
    if (!card.codes)
        return card;
    auto controller = std::make_unique<FATController>(*card.codes);
    // The controller is kept only when listing succeeds, so a non-null controller always has a
    // filled list.
    if (listCard(*controller, card.folder))
        card.controller = std::move(controller);
    return card;
}

wxString utcText(const wxDateTime& when)
{
    return when.IsValid() ? when.Format("%Y-%m-%dT%H:%M:%SZ", wxDateTime::UTC) : wxString();
}

int list(const Cli::Args& args)
{
    Cli::Options options("card list", _("Lists the incidents on a PDU memory card."));
    addCardOption(options.parser());
    options.parser().AddSwitch("j", "json", _("write JSON"));
    if (const int done = options.Parse(args); done >= 0)
        return done;
    const ListedCard card = readCard(options.parser());
    if (!card.controller)
        return Cli::EXIT_FAILED;
    const bool asJson = options.parser().Found("json");
    JsonWriter json;
    json.beginArray();
    wxString text;
    const ArrayOfIncidentItems& items = card.controller->getList();
    for (size_t i = 0; i < items.size(); ++i) {
        const IncidentItem& item = items[i];
        // The sample count is divided by 170.66 and rounded to nearest. For example, 17066 samples
        // give 100, shown as 1:40 in text and 100 in JSON.
        const long long seconds = std::llround(double(item.getEcgSamples()) / 170.66);
        const wxString start = utcText(item.getIncTime());
        // Both forms are built in the same loop, but only the one --json picks is written. The
        // array is opened and closed even for an empty card, giving [].
        if (asJson) {
            json.beginObject().key("number").value(static_cast<long long>(i + 1))
                .key("record").value(item.getSerNumDateTimeRecordName()).key("start");
            if (start.empty())
                json.null();
            else
                json.value(start);
            json.key("duration").value(seconds).key("pduSerial").value(item.getBatSerNo())
                .key("automaticStart").value(item.getIsAutoStart()).endObject();
        } else {
            const wxDateTime when = item.getIncTime();
            // Text rows are tab-separated: the 1-based number that card export takes, the record
            // name, the local start time or "-", and minutes:seconds.
            text += wxString::Format("%d\t%s\t%s\t%lld:%02lld\n", int(i + 1), item.getSerNumDateTimeRecordName(),
                                     when.IsValid() ? when.Format("%Y-%m-%d %H:%M:%S %Z") : wxString("-"),
                                     seconds / 60, seconds % 60);
        }
    }
    json.endArray();
    Cli::Out(asJson ? wxString::FromUTF8(json.text().c_str()) + "\n" : text);
    return Cli::EXIT_OK;
}

int exportIncidents(const Cli::Args& args)
{
    Cli::Options options("card export", _("Exports incidents of a PDU memory card as EDF+, WFDB or CSV files."));
    wxCmdLineParser& parser = options.parser();
    addCardOption(parser);
    Cli::AddExportOptions(parser);
    // TRANSLATORS: the parameter of the command-line tool's card export: the incidents' numbers in the list
    parser.AddParam(_("NUMBER"), wxCMD_LINE_VAL_NUMBER, wxCMD_LINE_PARAM_MULTIPLE);
    if (const int done = options.Parse(args); done >= 0)
        return done;
    ExportFormat format;
    wxString out;
    // Format and folder are checked before the card is read, so a bad --format or --out fails
    // without touching the card.
    if (const int done = Cli::ReadExportOptions(parser, "card export", format, out); done >= 0)
        return done;
    const ListedCard card = readCard(parser);
    if (!card.controller)
        return Cli::EXIT_FAILED;
    FATController& controller = *card.controller;
    const ArrayOfIncidentItems& items = controller.getList();
    std::vector<int> chosen;
    // Every number is checked before any file is written: one outside 1 to the list size stops
    // with a usage error (exit 2) and nothing exported. With three incidents, "2" gives index 1
    // and "4" fails. A number given twice is exported twice.
    for (size_t i = 0; i < parser.GetParamCount(); ++i) {
        long number = 0;
        parser.GetParam(i).ToLong(&number);
        if (number < 1 || size_t(number) > items.size())
            return Cli::Usage("card export", wxString::Format(_("there is no incident %ld on the card."), number));
        chosen.push_back(int(number - 1));
    }
    // Every file each chosen export would write is collected (TargetFiles may give several for one
    // path), so the replace question is asked once for the whole batch.
    wxArrayString targets;
    for (int index : chosen) {
        const wxString path = wxFileName(out, items[size_t(index)].getSerNumDateTimeRecordName() +
                                                  ExportFormats::Extension(format)).GetFullPath();
        for (const wxString& file : ExportFormats::TargetFiles(format, path))
            targets.Add(file);
    }
    // --force makes the terminal UI answer yes to that question.
    static_cast<TerminalUI&>(BasicUI::Get()).assumeYes(parser.Found("force"));
    if (!ExportBatch::MayReplaceFiles(nullptr, out, targets))
        return Cli::EXIT_FAILED;

    int failures = 0;
    // Each incident is read, checked and written on its own. A failure is reported and counted,
    // and the loop goes on with the rest.
    for (int index : chosen) {
        const IncidentItem item = items[size_t(index)];
        const wxString name = item.getSerNumDateTimeRecordName();
        Incident incident(*card.codes, name);
        const int filled = controller.fillCRIncident(incident, index, card.folder);
        // A cancelled read counts as a failure, like a negative result.
        if (filled < 0 || filled == FATController::CANCELLED) {
            wxLogError("Incident %d could not be read (result %d)", index + 1, filled);
            const wxString message = FATController::failureMessage(filled);
            Cli::Err(message.empty() ? commsError() : message);
            ++failures;
            continue;
        }
        incident.fillEventList();
        const ExportRecord record = ExportRecord::FromIncident(incident, {});
        // A format that needs a signal is refused for an incident without ECG samples; the message
        // points to CSV instead.
        if (ExportFormats::NeedsSignal(format) && record.ecg.empty()) {
            Cli::Err(wxString::Format(_("The event %s holds no ECG recording, so there is no signal to export."), name) +
                     "\n" + _("Its event list can be exported as CSV."));
            ++failures;
            continue;
        }
        const ExportResult result =
            ExportFormats::Write(format, record, wxFileName(out, name + ExportFormats::Extension(format)).GetFullPath());
        if (!result.ok) {
            wxLogError("Export of %s to %s failed", name, out);
            Cli::Err(_("The event was not exported.") + "\n\n" + result.error);
            ++failures;
            continue;
        }
        wxLogMessage("Exported %s to %s", name, out);
        for (const wxString& file : result.files)
            Cli::Out(file + "\n");
    }
    // The exit code is 1 if any chosen incident failed, even when the others were written.
    return failures == 0 ? Cli::EXIT_OK : Cli::EXIT_FAILED;
}

} // namespace

wxString Help()
{
    return wxString("card list [--card DIR] [--json]\n") + "  " + _("the incidents on a PDU memory card") + "\n" +
           "card export NUMBER... --format edf|wfdb|csv --out DIR [--card DIR]\n" + "  " +
           _("incidents of the card as files other programs open") + "\n";
}

int Run(const Cli::Args& args)
{
    // The first word picks list or export, and the words after it go to that command.
    return Cli::Dispatch("card", args, _("a command is needed: list or export."), Help(),
                         {{"list", list},
                          {"export", exportIncidents}});
}

} // namespace CardCommand
