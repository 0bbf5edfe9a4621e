// corda-zor-cli pad: the PAD on its USB cable (or the emulator that
// CORDA_PAD_LINK names, as for the window), through the window's link
// (KVLPAD), extractor (PADController) and Save All (PadImageArchive).
//
//   info      serial number, model, software, memory, battery, clocks, settings
//   download  the memory downloaded, its image archived as Save All does, the
//             incidents listed
//   clock     the PAD's and the computer's clock; --sync sets the PAD's
//   erase     the PAD's memory erased: only with --yes and the password, read
//             from the terminal with echo off or from a descriptor
//             (--password-fd), never from the command line

#include "Commands.h"
#include "PadPassword.h"

#include "BasicUI.h"
#include "IncidentCacheReader.h"
#include "InstallLayout.h"
#include "Json.h"
#include "IncidentItem.h"
#include "KVLPAD.h"
#include "PadHistoryRecorder.h"
#include "PADController.h"
#include "PadImageArchive.h"
#include "PadSettingsRecord.h"
#include "Prefs.h"
#include "VeyEventConfig.h"
#include "WorkFolderLock.h"

#include <cmath>
#include <memory>

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/translation.h>
#include <wx/utils.h>

namespace PadCommand {

namespace {

// Battery readings (the PAD's A/D units): up to kBatteryFlat no battery, above kBatteryGood a good one.
constexpr int kBatteryFlat = 100;
// For example, a reading of 657 is still low and 658 is good.
constexpr int kBatteryGood = 657;

wxString commsError()
{
    return _("There was a problem communicating with the device.") + "\n\n" +
           _("Try re-making the connection and try again");
}

// How long a PAD that is restarting (after an erase, a clock change or the
// previous command) is waited for.
constexpr int kPadWaitMs = 3000;
constexpr int kPadPollMs = 100;

// The PAD history the window keeps ("devices.sqlite"): the commands record
// the link and what they did with the PAD, as the window's workflows do.
PadHistoryRecorder& history()
{
    // One recorder per process, made on first use and shared by every command.
    static PadHistoryRecorder recorder;
    return recorder;
}

// The link to the PAD, or null after telling the user there is none.
std::unique_ptr<KVLPAD> openPad()
{
    // A new link is tried every 100 ms until one initialises. Attempts run at waited 0, 100, ...
    // 3000, so there are up to 31 of them with about three seconds of sleep. Every link that
    // initialises is recorded in the history before it is returned.
    for (int waited = 0;; waited += kPadPollMs) {
        auto link = std::make_unique<KVLPAD>(0);
        if (link->didInitialise()) {
            history().linked(*link);
            return link;
        }
        if (waited >= kPadWaitMs)
            break;
        wxMilliSleep(kPadPollMs);
    }
    wxLogWarning("No PAD answered");
    Cli::Err(commsError());
    return nullptr;
}

wxString utcText(const wxDateTime& when)
{
    // An invalid time gives an empty string, which valueOrNull writes as null.
    return when.IsValid() ? when.Format("%Y-%m-%dT%H:%M:%SZ", wxDateTime::UTC) : wxString();
}

wxString localText(const wxDateTime& when)
{
    // Local time with its zone, for text output; "-" marks an unknown time.
    return when.IsValid() ? when.Format("%Y-%m-%d %H:%M:%S %Z") : wxString("-");
}

void valueOrNull(JsonWriter& json, const wxString& text)
{
    if (text.empty())
        json.null();
    else
        json.value(text);
}

struct Clocks {
    wxDateTime pad;
    wxDateTime computer;
    int result = KVLPAD::COMMS_FAIL;
};

Clocks readClocks(KVLPAD& link)
{
    Clocks clocks;
    // The computer's clock is read right after the PAD's, so the two are compared at nearly the
    // same moment.
    clocks.result = link.getTime(&clocks.pad);
    clocks.computer = wxDateTime::Now();
    return clocks;
}

long long offsetSeconds(const Clocks& clocks)
{
    // PAD minus computer, so the result is positive when the PAD runs ahead: PAD 12:00:30 against
    // computer 12:00:00 gives 30. An invalid PAD time gives 0, which is why info writes null
    // itself instead.
    return clocks.pad.IsValid() ? (clocks.pad - clocks.computer).GetSeconds().GetValue() : 0;
}

int info(const Cli::Args& args)
{
    Cli::Options options("pad info", _("Shows the connected PAD: serial number, model, software, memory, battery, "
                                       "clock and settings."));
    options.parser().AddSwitch("j", "json", _("write JSON"));
    if (const int done = options.Parse(args); done >= 0)
        return done;
    // The catalogue is loaded before the PAD is opened; the language lists below are built from
    // it.
    auto codes = Cli::LoadCatalogue();
    if (!codes)
        return Cli::EXIT_FAILED;
    auto link = openPad();
    if (!link)
        return Cli::EXIT_FAILED;

    unsigned char version[3] = {0, 0, 0};
    unsigned char status[2] = {0, 0};
    // The software version and the status must both be read, or nothing is shown.
    if (link->getSWVersion(version) != KVLPAD::SUCCESS || link->getDeviceStatus(status) != KVLPAD::SUCCESS)
        return Cli::Fail(commsError());
    const wxString serial = link->getSerialNumber();
    const wxString extended = link->getExtendedSerialNumber();
    // The model comes from the third character of the extended serial: 'E' means automatic. A
    // serial of two characters or fewer counts as semi-automatic.
    const bool autoShock = extended.length() > 2 && extended[2] == 'E';
    const bool is2mb = link->Is2mbPad();
    int battery = 0;
    const bool batteryRead = link->getBatteryVoltage(&battery) == KVLPAD::SUCCESS;
    const Clocks clocks = readClocks(*link);
    // Only COMMS_FAIL from the clock read, or a link reporting bad communication, stops the
    // command. Any other failed result leaves the PAD time invalid, shown as "-" or null.
    if (clocks.result == KVLPAD::COMMS_FAIL || !link->commsGood())
        return Cli::Fail(commsError());

    PadSettingsRecord record;
    // Software 1.0.x reads its settings with getConfiguration; any other version uses
    // getConfigSector.
    const bool oldConfig = version[0] == 1 && version[1] == 0;
    const bool settingsRead =
        oldConfig ? link->getConfiguration(record.data()) : link->getConfigSector(record.data()) == KVLPAD::SUCCESS;
    wxString language;
    if (settingsRead) {
        // status[1] == 1 marks a digital voice chip, whose list comes from the digital language id
        // and the shipped Languages folder; otherwise the analogue list is used. A selection
        // outside the list leaves the language empty.
        const PadLanguageList list =
            status[1] == 1 ? PadLanguageList::digital(*codes, record.digitalLanguage(), autoShock,
                                                      InstallLayout::ShippedPath("Languages"))
                           : PadLanguageList::analogue(*codes, record.analogueLanguage());
        if (list.selection >= 0 && size_t(list.selection) < list.names.size())
            language = list.names[size_t(list.selection)];
    }
    const wxString software = wxString::Format("%d.%d.%d", version[0], version[1], version[2]);
    // TRANSLATORS: the model of a PAD that shocks by itself
    const wxString model = autoShock ? _("automatic") : _("semi-automatic");
    // TRANSLATORS: the kind of a PAD's voice prompt chip
    const wxString chip = status[1] == 1 ? _("digital") : _("analogue");
    const wxString batteryState = !batteryRead ? wxString()
                                  : battery <= kBatteryFlat ? _("none")
                                  : battery <= kBatteryGood ? _("low")
                                                            : _("good");
    // The empty first entry lets the volume index the array directly: 1 is Low and 4 is Max.
    // wxTRANSLATE only marks the words; wxGetTranslation translates them when shown. Any other
    // volume has no name, and text output prints its number.
    static const char* const volumes[] = {"", wxTRANSLATE("Low"), wxTRANSLATE("Med"), wxTRANSLATE("High"), wxTRANSLATE("Max")};
    const int volume = record.speakerVolume();
    const wxString volumeText = volume >= 1 && volume <= 4 ? wxGetTranslation(volumes[volume]) : wxString();

    // JSON carries fixed English words for model, chip and battery state, so scripts get the same
    // values in every language; the text form uses the translations.
    if (options.parser().Found("json")) {
        JsonWriter json;
        json.beginObject()
            .key("serial").value(serial)
            .key("extendedSerial").value(extended)
            .key("model").value(autoShock ? "automatic" : "semi-automatic")
            .key("labelType").value(static_cast<long long>(status[0]))
            .key("speechChip").value(status[1] == 1 ? "digital" : "analogue")
            .key("software").value(software)
            .key("memoryBytes").value(static_cast<long long>(is2mb ? KVLPAD::MEMORY_SIZE_2MB : KVLPAD::MEMORY_SIZE_1MB));
        json.key("battery");
        // Without a battery reading the whole battery member is null; settings is likewise null
        // when the settings could not be read.
        if (batteryRead)
            json.beginObject().key("reading").value(static_cast<long long>(battery))
                .key("state").value(battery <= kBatteryFlat ? "none" : battery <= kBatteryGood ? "low" : "good").endObject();
        else
            json.null();
        json.key("clock").beginObject().key("pad");
        valueOrNull(json, utcText(clocks.pad));
        json.key("computer").value(utcText(clocks.computer));
        json.key("offsetSeconds");
        if (clocks.pad.IsValid())
            json.value(offsetSeconds(clocks));
        else
            json.null();
        json.endObject().key("settings");
        if (settingsRead) {
            json.beginObject().key("speakerVolume").value(static_cast<long long>(volume))
                .key("metronome").value(record.metronomeOn())
                .key("languageId").value(static_cast<long long>(status[1] == 1 ? record.digitalLanguage()
                                                                                : record.analogueLanguage()))
                .key("language");
            valueOrNull(json, language);
            json.endObject();
        } else {
            json.null();
        }
        json.endObject();
        Cli::Out(wxString::FromUTF8(json.text().c_str()) + "\n");
        return Cli::EXIT_OK;
    }
    wxString text;
    auto row = [&text](const wxString& label, const wxString& value) { text += label + "\t" + value + "\n"; };
    row(_("Serial number"), serial);
    row(_("Model"), model + " (" + extended + ")");
    row(_("Software version"), software);
    row(_("Memory"), is2mb ? "2 MiB" : "1 MiB");
    row(_("Voice prompt chip"), chip);
    row(_("Battery"), batteryRead ? wxString::Format("%d (%s)", battery, batteryState) : wxString("-"));
    row(_("PAD clock"), localText(clocks.pad));
    row(_("Computer clock"), localText(clocks.computer));
    // The settings rows are left out when the settings could not be read.
    if (settingsRead) {
        row(_("Speaker volume"), volumeText.empty() ? wxString::Format("%d", volume) : volumeText);
        row(_("Metronome"), record.metronomeOn() ? _("on") : _("off"));
        row(_("Language"), language.empty() ? wxString("-") : language);
    }
    Cli::Out(text);
    return Cli::EXIT_OK;
}

void listIncidents(const ArrayOfIncidentItems& items, bool asJson)
{
    // The incident cache is opened with an empty argument only to look. A record counts as saved
    // when its name is found there.
    IncidentCacheReader cache(wxString(), IncidentCacheReader::LookOnly{});
    JsonWriter json;
    json.beginArray();
    wxString text;
    for (size_t i = 0; i < items.size(); ++i) {
        const IncidentItem& item = items[i];
        const wxString name = item.getSerNumDateTimeRecordName();
        // As in card list, the sample count is divided by 170.66 and rounded: 17066 samples show
        // as 1:40.
        const long long seconds = std::llround(double(item.getEcgSamples()) / 170.66);
        const bool saved = cache.indexOf(name) >= 0;
        if (asJson) {
            json.beginObject().key("number").value(static_cast<long long>(i + 1)).key("record").value(name)
                .key("start");
            valueOrNull(json, utcText(item.getIncTime()));
            json.key("duration").value(seconds).key("saved").value(saved)
                .key("automaticStart").value(item.getIsAutoStart()).endObject();
        } else {
            text += wxString::Format("%d\t%s\t%s\t%lld:%02lld\t%s\n", int(i + 1), name, localText(item.getIncTime()),
                                     seconds / 60, seconds % 60, saved ? _("saved") : wxString("-"));
        }
    }
    json.endArray();
    Cli::Out(asJson ? wxString::FromUTF8(json.text().c_str()) + "\n" : text);
}

int download(const Cli::Args& args)
{
    Cli::Options options("pad download", _("Downloads the PAD's memory, keeps its image as Save All does and lists "
                                           "its incidents."));
    wxCmdLineParser& parser = options.parser();
    parser.AddOption("o", "out", _("the folder for the image archive (default: the PAD BIN folder)"),
                     wxCMD_LINE_VAL_STRING);
    parser.AddSwitch("j", "json", _("list the incidents as JSON"));
    if (const int done = options.Parse(args); done >= 0)
        return done;
    wxString folder = PadImageArchive::Folder;
    // The archive folder is the default unless --out is given, and only a folder given with --out
    // is checked to exist here.
    const bool elsewhere = parser.Found("out", &folder);
    if (elsewhere && !wxFileName::DirExists(folder))
        return Cli::Fail(wxString::Format(_("The folder %s does not exist."), folder));
    auto codes = Cli::LoadCatalogue();
    if (!codes)
        return Cli::EXIT_FAILED;
    auto link = openPad();
    if (!link)
        return Cli::EXIT_FAILED;
    PADController extractor(link.get(), *codes);
    // The incident list is read from the PAD before the work folder lock is taken, so the lock is
    // requested only after a successful download. A failure is recorded in the history with its
    // result code.
    if (const int result = extractor.fillIncidentList(); result < 0) {
        wxLogError("PAD Data failed (result %d)", result);
        history().recordDownload(link.get(), false, result, {});
        return Cli::Fail(commsError());
    }
    wxLogMessage("PAD Data: %zu incidents listed", extractor.getList().size());
    std::vector<wxString> listed;
    for (const IncidentItem& item : extractor.getList())
        listed.push_back(item.getSerNumDateTimeRecordName());
    // A successful download is recorded with the record names it listed, before the image is
    // archived.
    history().recordDownload(link.get(), true, KVLPAD::SUCCESS, listed);
    // The download's copy of the image is this command's alone: it goes once archived (or not).
    struct DropImage {
        wxString path;
        ~DropImage()
        {
            if (!path.empty() && wxFileName::FileExists(path))
                wxRemoveFile(path);
            wxLogNull quiet; // the folder stays while another program's image is in it
            wxFileName::Rmdir(KVLPAD::GetTmpDir());
        }
    } drop{link->getImageFileName()};
    const auto lock = Cli::LockWorkFolder();
    if (!lock)
        return Cli::EXIT_FAILED;
    // The image is saved under the lock, along with whether the file is complete and the default
    // lock wait.
    const PadImageArchive::Result saved =
        PadImageArchive::Save(link->getImageSerial(), link->getImageFileName(), link->isImageFileComplete(),
                              WorkFolderLock::DefaultWaitMs, folder);
    if (!saved.saved)
        return Cli::Fail(saved.message);
    // With --out the message names the folder given; otherwise the archive's own message is shown.
    // Messages go to standard error, so standard output carries only the incident list.
    Cli::Err(elsewhere ? wxString::Format(_("The file %s was saved in the folder %s."), saved.name, folder)
                       : saved.message);
    listIncidents(extractor.getList(), parser.Found("json"));
    return Cli::EXIT_OK;
}

int clock(const Cli::Args& args)
{
    Cli::Options options("pad clock", _("Shows the PAD's clock beside the computer's; --sync sets the PAD's clock "
                                        "to the computer's."));
    options.parser().AddSwitch("s", "sync", _("set the PAD's clock to the computer's time"));
    options.parser().AddSwitch("j", "json", _("write JSON"));
    if (const int done = options.Parse(args); done >= 0)
        return done;
    auto link = openPad();
    if (!link)
        return Cli::EXIT_FAILED;
    // --sync sets the clock first, so the clocks read afterwards show the result. The attempt is
    // recorded in the history whether or not it worked.
    if (options.parser().Found("sync")) {
        const wxDateTime now = wxDateTime::Now();
        const int result = link->setTime(now);
        history().record(link.get(), PadOperation::ClockSet, result == KVLPAD::SUCCESS, result);
        if (result != KVLPAD::SUCCESS) {
            wxLogWarning("PAD clock not set (result %d)", result);
            return Cli::Fail(commsError());
        }
        wxLogMessage("PAD clock set to %s (UTC)", now.Format("%Y-%m-%d %H:%M:%S", wxDateTime::UTC));
        Cli::Err(_("The PAD's clock was set to the computer's time."));
    }
    const Clocks clocks = readClocks(*link);
    // Unlike info, any result other than SUCCESS fails here.
    if (clocks.result != KVLPAD::SUCCESS)
        return Cli::Fail(commsError());
    if (options.parser().Found("json")) {
        JsonWriter json;
        json.beginObject().key("pad").value(utcText(clocks.pad)).key("computer").value(utcText(clocks.computer))
            .key("offsetSeconds").value(offsetSeconds(clocks)).endObject();
        Cli::Out(wxString::FromUTF8(json.text().c_str()) + "\n");
    } else {
        Cli::Out(_("PAD clock") + "\t" + localText(clocks.pad) + "\n" + _("Computer clock") + "\t" +
                 localText(clocks.computer) + "\n");
    }
    return Cli::EXIT_OK;
}

int erase(const Cli::Args& args)
{
    Cli::Options options("pad erase", _("Erases every incident in the PAD's memory. Needs --yes and the password."));
    wxCmdLineParser& parser = options.parser();
    parser.AddSwitch("y", "yes", _("confirm the erase"));
    parser.AddOption("p", "password-fd", _("read the password from this file descriptor instead of the terminal"),
                     wxCMD_LINE_VAL_NUMBER);
    if (const int done = options.Parse(args); done >= 0)
        return done;
    // A missing --yes is a usage error (exit 2), given before the password is asked for.
    if (!parser.Found("yes"))
        return Cli::Usage("pad erase", _("erasing deletes every incident in the PAD's memory: give --yes to confirm."));
    // Without --password-fd, -1 is passed and the password is read from the terminal.
    long fd = -1;
    const bool fromFd = parser.Found("password-fd", &fd);
    wxString password;
    if (!PadPassword::Read(fromFd ? int(fd) : -1, password))
        return Cli::EXIT_FAILED;
    // Set installs the user store as the global configuration and returns the previous one, which
    // is deleted. The password check below then goes through Prefs.
    delete wxConfigBase::Set(Prefs::CreateUserStore("CordaZOR"));
    // The password is checked before the PAD is opened, so a wrong one never touches the link.
    if (!Prefs().isCorrectPassword(password)) {
        wxLogMessage("Erase not started: incorrect password");
        return Cli::Fail(_("Incorrect password entered"));
    }
    auto link = openPad();
    if (!link)
        return Cli::EXIT_FAILED;
    const bool is2mb = link->Is2mbPad();
    wxLogMessage("Erase of the PAD memory (%d MiB) started", is2mb ? 2 : 1);
    // The progress line is written only when standard error is a terminal.
    if (Cli::ErrIsTerminal())
        Cli::Err(_("Erasing now..."));
    const int result = link->erase(is2mb);
    // The erase is recorded with its result, whatever that result is.
    history().record(link.get(), PadOperation::Erase, result == KVLPAD::SUCCESS, result);
    if (result == KVLPAD::SUCCESS) {
        wxLogMessage("Erase succeeded");
        Cli::Err(_("Events successfully erased"));
        return Cli::EXIT_OK;
    }
    // A link failure and any other failing result get separate messages. The first says the erase
    // may be incomplete; the second reports a device error.
    if (result == KVLPAD::COMMS_FAIL) {
        wxLogError("Erase interrupted: the PAD link failed");
        return Cli::Fail(_("The erase action was interrupted and is incomplete.") + "\n\n" +
                         _("It is important that the device is successfully erased before re-use.") + "\n" +
                         _("Please check connections and try again."));
    }
    wxLogError("Erase failed: device error (result %d)", result);
    return Cli::Fail(_("A device error occurred while erasing the memory") + "\n" +
                     _("If this problem persists, device service may be required.") + "\n\n" +
                     _("DO NOT USE PAD UNTIL SUCCESSFULLY ERASED"));
}

} // namespace

wxString Help()
{
    return wxString("pad info [--json]\n") + "  " + _("the connected PAD and its settings") + "\n" +
           "pad download [--out DIR] [--json]\n" + "  " + _("the PAD's memory downloaded, archived and listed") + "\n" +
           "pad clock [--sync]\n" + "  " + _("the PAD's clock, set to the computer's with --sync") + "\n" +
           "pad erase --yes [--password-fd N]\n" + "  " + _("the PAD's memory erased, after the password") + "\n";
}

int Run(const Cli::Args& args)
{
    // The first word picks info, download, clock or erase, and the words after it go to that
    // command.
    return Cli::Dispatch("pad", args, _("a command is needed: info, download, clock or erase."), Help(),
                         {{"info", info},
                          {"download", download},
                          {"clock", clock},
                          {"erase", erase}});
}

} // namespace PadCommand
