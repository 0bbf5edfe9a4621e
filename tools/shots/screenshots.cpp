// Renders every page of the main window and every dialog to PNG files.
// Usage: corda-screenshots OUTDIR [LANGUAGE]   (LANGUAGE as in langChoice.txt)
// Runs in a fresh working directory filled from the build's staged data.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/progdlg.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "BasicUI.h"
#include "CacheDBLineEntry.h"
#include "CardSynthesizer.h"
#include "CordaMessageBox.h"
#include "DemoRecords.h"
#include "DiagnosticShots.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "PADController.h"
#include "HistoryShots.h"
#include "PDUConfigDlg.h"
#include "NewRecordDlg.h"
#include "ExportDlg.h"
#include "PadDemo.h"
#include "PadSimServer.h"
#include "NS_Prompts.h"
#include "PADSettingsDlg.h"
#include "PadSettingsRecord.h"
#include "PasswordDlg.h"
#include "PasswordProtectionDlg.h"
#include "STDCordaDialog.h"
#include "SaveDlg.h"
#include "Shots.h"
#include "TimeDlg.h"
#include "PrintoutShots.h"
#include "RescueSummaryPane.h"
#include "TraceDlg.h"
#include "wxCordaMainFrm.h"
#include "wxCordaMainFrmApp.h"

namespace {

// Copies from into to recursively, creating folders as needed; a missing source counts as success,
// and the first failed copy stops with false.
bool copyTree(const wxString& from, const wxString& to)
{
    if (!wxDirExists(from))
        return true;
    wxFileName::Mkdir(to, 0777, wxPATH_MKDIR_FULL);
    wxDir dir(from);
    wxString name;
    for (bool more = dir.GetFirst(&name); more; more = dir.GetNext(&name)) {
        wxString src = from + "/" + name, dst = to + "/" + name;
        if (wxDirExists(src) ? !copyTree(src, dst) : !wxCopyFile(src, dst))
            return false;
    }
    return true;
}

// A message box as CordaMessageBox shows it, built to be shown modelessly.
class ShownBox : public CordaMessageDialog {
public:
    // DoCreateMsgdialog builds the box's controls in the constructor, so Show alone displays it
    // without a modal loop.
    ShownBox(wxWindow* parent, const wxString& message, const wxString& caption, long style)
        : CordaMessageDialog(parent, message, caption, style)
    {
        DoCreateMsgdialog();
    }
};

// Sets up a private working folder, settings, emulated PAD and demo card in OnInit, then captures
// everything in run once the main loop starts.
class ShotsApp : public wxApp {
public:
    bool OnInit() override
    {
        // Without an output folder the app refuses to start; the language defaults to English.
        if (argc < 2) {
            fprintf(stderr, "usage: corda-screenshots OUTDIR [LANGUAGE]\n");
            return false;
        }
        // Made absolute because the working directory changes to the temporary folder below.
        m_out = wxFileName(argv[1]).GetAbsolutePath();
        wxString language = argc > 2 ? wxString(argv[2]) : wxString("English");

        char tmpl[] = "/tmp/corda-shots-XXXXXX";
        // mkdtemp replaces the trailing XXXXXX in place with a unique suffix and creates the
        // folder; tmpl then holds its path.
        if (!mkdtemp(tmpl))
            return false;
        m_work = tmpl;
        // The result of copyTree is ignored, and folders absent from the staged data are skipped.
        for (const char* folder : {"VeyOptions", "Translation", "Languages", "CordaImages", "Settings"})
            copyTree(wxString(CORDA_STAGE_DIR) + "/" + folder, m_work + "/" + folder);
        wxSetWorkingDirectory(m_work);
        // Written into the fresh working directory before the language is set up below.
        wxFile(m_work + "/langChoice.txt", wxFile::write).Write(language);
        // A private settings store, and a demo PAD on a private socket.
        m_config = new wxFileConfig(wxEmptyString, wxEmptyString, m_work + "/store.ini", wxEmptyString,
                                    wxCONFIG_USE_LOCAL_FILE);
        // Set as the global config, so the settings the program reads and writes go to store.ini
        // in the temporary folder.
        wxConfigBase::Set(m_config);
        PadSimOptions options;
        options.demo = true;
        options.cataloguePath = (m_work + "/VeyOptions/en_veyoptions.conf").ToStdString();
        m_pad = std::make_unique<PadSimServer>((m_work + "/pad.sock").ToStdString(), options);
        // The link variable is set only when the server started; otherwise it stays unset.
        if (m_pad->start())
            wxSetEnv("CORDA_PAD_LINK", "unix:" + m_work + "/pad.sock");
        // The demo memory card, as tools/run makes it.
        CardOptions card;
        card.demo = true;
        card.cataloguePath = options.cataloguePath;
        CardSynthesizer cardMaker(card);
        std::string error;
        // The card roots variable is set only when building and writing the card both succeed;
        // otherwise the error is printed and start-up goes on.
        if (cardMaker.build(error) && cardMaker.write((m_work + "/card").ToStdString(), error))
            wxSetEnv("CORDA_CARD_ROOTS", m_work + "/card");
        else
            fprintf(stderr, "corda-screenshots: demo card: %s\n", error.c_str());

        // Registered before the main window is created and before any wxImage is saved as PNG.
        wxInitAllImageHandlers();
        wxString prefix = wxCordaMainFrmApp::localePrefix(m_locale, wxCordaMainFrmApp::setUpLanguage(m_locale));
        // The saved records page shows the demo records, as at a first start.
        wxString seeded;
        // SetActiveTarget returns the previous target, which is deleted here, so log messages go
        // to stderr.
        delete wxLog::SetActiveTarget(new wxLogStderr); // never a log window
        // Any result other than SEEDED only prints the message left in seeded; the run continues.
        if (DemoRecords::seed(m_work + "/VeyOptions/en_veyoptions.conf", seeded) != DemoRecords::SEEDED)
            fprintf(stderr, "corda-screenshots: %s\n", static_cast<const char*>(seeded.utf8_str()));
        wxCordaMainFrm* frame = wxCordaMainFrmApp::createMainWindow(prefix);
        if (!frame)
            return false;
        SetTopWindow(frame);
        // run is deferred until the main loop is running, so pending events can be processed
        // during the captures.
        CallAfter([this, frame] { run(frame); });
        return true;
    }

private:
    // Captures each page, then runs the steps that click through the frame; traceDialog relies on
    // the PAD download done earlier here.
    void run(wxCordaMainFrm* frame)
    {
        const struct {
            int page;
            const char* name;
        } pages[] = {
            {wxCordaMainFrm::mainPage, "page0-main"},
            {wxCordaMainFrm::PADMain, "page1-pad"},
            {wxCordaMainFrm::downloadPAD, "page2-pad-incidents"},
            {wxCordaMainFrm::openManagedEvents, "page5-saved-records"},
            {wxCordaMainFrm::settingsPAD, "page6-pad-settings"},
            {wxCordaMainFrm::diagPAD, "page7-diagnostics"},
            {wxCordaMainFrm::PDUMain, "page8-pdu"},
            {wxCordaMainFrm::downloadPDU, "page9-pdu-incidents"},
        };
        // These captures come before the PAD download below, so the pages show no downloaded data.
        for (const auto& p : pages) {
            frame->switchToPane(p.page);
            if (!Shots::capture(frame, m_out, p.name))
                m_failed = true;
        }
        // A failed step sets m_failed, and the run goes on to the next step.
        if (!Shots::diagnostics(frame, m_pad.get(), m_out))
            m_failed = true;
        // The incident list after "PAD Data" from the demo PAD.
        frame->switchToPane(wxCordaMainFrm::mainPage);
        // Opens the PAD pane, then its download, before traceDialog, which needs a non-empty PAD
        // incident list.
        for (int id : {wxCordaMainFrm::ID_PAD_Button, wxCordaMainFrm::ID_Download_Button}) {
            wxCommandEvent click(wxEVT_BUTTON, id);
            frame->ProcessWindowEvent(click);
        }
        // The first row is selected only when one exists, so an empty list is never indexed.
        if (frame->getIncidentList()->GetItemCount() > 0)
            frame->getIncidentList()->Select(0);
        capture(frame, "page2-pad-incidents-demo");
        if (!Shots::history(frame, m_out))
            m_failed = true;
        // Selecting the first demo record before capturing shows the page with a highlighted row.
        frame->switchToPane(wxCordaMainFrm::openManagedEvents);
        if (frame->getOpenSavedList()->GetItemCount() > 0)
            frame->getOpenSavedList()->Select(0);
        capture(frame, "page5-saved-records-demo");
        dialogs(frame);
        pduShots(frame);
        traceDialog(frame);
        savedRecordTrace(frame);

        // The frame goes first, then the PAD server; the global config is unset before it is
        // deleted, so nothing keeps a dangling pointer; the working folder goes last, then the
        // loop ends.
        frame->switchToPane(wxCordaMainFrm::mainPage);
        frame->Destroy();
        m_pad->stop();
        wxConfigBase::Set(nullptr);
        delete m_config;
        wxFileName::Rmdir(m_work, wxPATH_RMDIR_RECURSIVE);
        ExitMainLoop();
    }

    // Kept for the app's lifetime, since setUpLanguage and localePrefix receive it.
    wxLocale m_locale;
    // Both wrappers record failure in m_failed instead of returning it, so callers carry on.
    void captureGtk(void* gtkWindow, const wxString& name)
    {
        if (!Shots::captureGtk(gtkWindow, m_out, name))
            m_failed = true;
    }
    void capture(wxWindow* window, const wxString& name)
    {
        if (!Shots::capture(window, m_out, name))
            m_failed = true;
    }

    // Each dialog shown modelessly at its real size, captured and closed.
    void dialogs(wxCordaMainFrm* frame)
    {
        // Each dialog is shown modelessly, captured and destroyed, so only one of them is on
        // screen at a time.
        auto shot = [this](wxDialog* dialog, const wxString& name) {
            dialog->Show();
            capture(dialog, name);
            dialog->Destroy();
        };
        shot(new PasswordProtectionDlg(frame, wxID_ANY, _("Password Protection")), "dialog-password-protection");
        shot(new PasswordDlg(frame, wxID_ANY, _("Change Settings")), "dialog-change-settings");
        shot(new STDCordaDialog(frame, STDCordaDialog::Risky(), _("Please confirm that you wish to delete the record"),
                                _("PAD memory erase")),
             "dialog-erase-confirm");
        shot(new STDCordaDialog(frame, STDCordaDialog::Risky(),
                                wxString::Format(_("There are %d events in the PAD memory that have not been downloaded"), 3) +
                                    "\n" + _("Continue erase?"),
                                _("PAD memory erase")),
             "dialog-erase-unsaved");
        shot(new STDCordaDialog(frame, STDCordaDialog::Risky(),
                                _("This test significantly depletes the battery.") + "\n" +
                                    _("Are you sure you want to continue?"),
                                _("Warning")),
             "dialog-charge-test-warning");
        shot(new STDCordaDialog(frame, false, true, _("Incorrect password entered"), STDCordaDialog::ID_STDCORDADIALOG,
                                _("Incorrect Password")),
             "dialog-incorrect-password");
        shot(new STDCordaDialog(frame, true, false,
                                _("A more recent version of CordaZOR is now available.") + "\n" +
                                    _("Do you want to be directed to the Brenlow Technologies Ltd Software download page?"),
                                10000,
                                _("Info"), wxDefaultPosition, wxSize(550, 420)),
             "dialog-update-offer");
        shot(new ShownBox(frame, _("Check all connections and select option again"), _("Communications Error"),
                          wxOK | wxICON_ERROR),
             "box-comms-error");
        // The PAD clock, as "Check/Set PAD Time" opens it on the demo PAD.
        if (frame->getPadConnection())
            shot(new TimeDlg(frame->getPadConnection(), frame), "dialog-pad-clock");
        shot(new ShownBox(frame, NS_Prompts::comms_error(), _("Communications Error"), wxOK | wxICON_ERROR),
             "box-pad-clock-comms-error");
        shot(new ShownBox(frame,
                          _("The erase action was interrupted and is incomplete.") + "\n\n" +
                              _("It is important that the device is successfully erased before re-use.") + "\n" +
                              _("Please check connections and try again."),
                          _("Communications Error"), wxOK | wxICON_EXCLAMATION),
             "box-erase-incomplete");
        shot(new ShownBox(frame, _("Events successfully erased"), _("Erase Status"), wxOK | wxICON_INFORMATION),
             "box-erase-done");
        // No box of the program asks a question yet; this one shows the icon and labels.
        shot(new ShownBox(frame, _("Continue erase?"), _("PAD memory erase"), wxYES_NO | wxCANCEL | wxICON_QUESTION),
             "box-question");
        recordDialogs(frame, shot);
        padSettings(frame, shot);
        // App-modal with no parent and a range of 181; at 70 it stands at about 39 %, while field
        // 1 of the frame's status bar shows the remaining time.
        wxProgressDialog progress(_("Progress..."), _("Erasing PAD memory"), 181, nullptr, wxPD_APP_MODAL | wxPD_AUTO_HIDE);
        progress.Update(70);
        frame->SetStatusText(wxString::Format(_("%d sec remaining"), 11), 1);
        capture(&progress, "dialog-erase-progress");
        // Reaching the maximum with wxPD_AUTO_HIDE hides the dialog before it goes out of scope.
        progress.Update(181);
        basicUIProgress();
    }

    // The progress dialogs lower layers ask for through BasicUI, as the GUI
    // services pace them: the download's, and View's reading and filtering,
    // which share one dialog.
    void basicUIProgress()
    {
        // Finds the first shown generic progress dialog among the top-level windows, or null when
        // none is shown yet.
        auto shown = [] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxGenericProgressDialog*>(window))
                    if (dialog->IsShown())
                        return dialog;
            return static_cast<wxGenericProgressDialog*>(nullptr);
        };
        // Each step moves on by many small updates; the last is shown once
        // the pacing interval has passed.
        auto advance = [](BasicUI::Progress& progress, int to) {
            // For to = 3300 this sends 3301 updates, 0 through 3300, then 3301 after the pause.
            for (int v = 0; v <= to; ++v)
                progress.Update(v);
            wxMilliSleep(60);
            progress.Update(to + 1);
        };
        {
            // Scoped so the download progress ends when it leaves the block, before the next one
            // starts.
            auto download = BasicUI::MakeProgress(_("Building event list"), _("Progress..."), 8192,
                                                  BasicUI::ProgressAppModal | BasicUI::ProgressAutoHide);
            advance(*download, 3300);
            // With no shown dialog there is no capture and no failure is recorded.
            if (wxGenericProgressDialog* dialog = shown())
                capture(dialog, "dialog-download-progress");
            download->Update(8192);
        }
        // Created before the retrieve and filter progress and kept until the method ends, so both
        // are made while it exists.
        BasicUI::ProgressSeries steps;
        {
            auto retrieve = BasicUI::MakeProgress(_("Retrieving data from PAD"), _("Progress..."), 3900,
                                                  BasicUI::ProgressAppModal | BasicUI::ProgressAutoHide);
            advance(*retrieve, 3899);
            // Brought to its maximum so the retrieve step completes before filtering starts.
            retrieve->Update(3900);
        }
        auto filter = BasicUI::MakeProgress(_("Formatting ECG data for display"), _("Progress..."), 655000,
                                            BasicUI::ProgressAppModal | BasicUI::ProgressAutoHide);
        // Sends 24 updates in steps of 16384 up to 393216, then 400000 after the pause, of 655000:
        // about 61 %.
        for (int v = 16384; v <= 393216; v += 16384)
            filter->Update(v);
        wxMilliSleep(60);
        filter->Update(400000);
        if (wxGenericProgressDialog* dialog = shown())
            capture(dialog, "dialog-view-progress");
        filter->Update(655000);
    }

    // The PDU Configuration view as "PDU Settings" opens it on the demo card.
    class PduConfigShot : public wxModalDialogHook {
    public:
        // Holds the app by reference to reach its capture wrapper, so the hook must not outlive
        // it.
        explicit PduConfigShot(ShotsApp& app) : m_app(app) {}

    protected:
        // Only a PDUConfigDlg is intercepted: it is shown, captured and hidden, and ShowModal
        // returns wxID_CANCEL without a modal loop; other dialogs show as usual.
        int Enter(wxDialog* dialog) override
        {
            if (!dynamic_cast<PDUConfigDlg*>(dialog))
                return wxID_NONE;
            dialog->Show();
            Shots::settle(200);
            m_app.capture(dialog, "dialog-pdu-config");
            dialog->Hide();
            return wxID_CANCEL;
        }
        void Exit(wxDialog*) override {}

    private:
        ShotsApp& m_app;
    };

    // The PDU pages on the demo card: the card's incident list and its
    // configuration; the configuration of a younger PDU; no card found.
    void pduShots(wxCordaMainFrm* frame)
    {
        frame->switchToPane(wxCordaMainFrm::mainPage);
        // The two clicks must end on the PDU incidents page; otherwise failure is recorded and the
        // rest is skipped.
        for (int id : {wxCordaMainFrm::ID_PDU_Button, wxCordaMainFrm::ID_Download_PDU_Button}) {
            wxCommandEvent click(wxEVT_BUTTON, id);
            frame->ProcessWindowEvent(click);
        }
        if (frame->getCurrentPage() != wxCordaMainFrm::downloadPDU) {
            m_failed = true;
            return;
        }
        if (frame->getIncidentList()->GetItemCount() > 0)
            frame->getIncidentList()->Select(0);
        capture(frame, "page9-pdu-incidents-demo");
        frame->switchToPane(wxCordaMainFrm::PDUMain);
        // Registered only around the Settings click, so only the dialog that click opens is
        // intercepted.
        PduConfigShot hook(*this);
        hook.Register();
        wxCommandEvent settings(wxEVT_BUTTON, wxCordaMainFrm::ID_Settings_PDU_Button);
        frame->ProcessWindowEvent(settings);
        hook.Unregister();

        // Built directly and filled with fixed values rather than from the card, then shown
        // modelessly.
        auto* young = new PDUConfigDlg(frame);
        young->setLanguage(6);
        young->setSpeakerVolume(2);
        young->setMetronome(true);
        young->setCPRDuration(120);
        young->setCPRRate(100);
        young->setBatteryCapacity((66 - 8) / 60.0, 0);
        young->setSerialNumber("12P34567890");
        young->setSoftwareVer(3, 1, 4);
        young->setExpiryDate(1, 12, 2029);
        young->Show();
        capture(young, "dialog-pdu-config-young");
        young->Destroy();
        auto* box = new ShownBox(frame, _("Cannot find Card.") + "\n" + _("Please check connections and try again"),
                                 _("Card Reader"), wxOK | wxICON_WARNING);
        box->Show();
        capture(box, "box-no-card");
        box->Destroy();
        frame->switchToPane(wxCordaMainFrm::mainPage);
    }

    // "PAD Configuration" as "Edit PAD Configuration" opens it on the demo PAD
    // (digital chip, its prompt images in "Languages"), and as it looks for a
    // PAD with an analogue chip.
    class SettingsShot : public wxModalDialogHook {
    public:
        explicit SettingsShot(ShotsApp& app) : m_app(app) {}

    protected:
        // Same pattern as PduConfigShot, for the dialog the real PAD configuration button opens.
        int Enter(wxDialog* dialog) override
        {
            if (!dynamic_cast<PADSettingsDlg*>(dialog))
                return wxID_NONE;
            dialog->Show();
            Shots::settle(200);
            m_app.capture(dialog, "dialog-pad-settings-digital");
            dialog->Hide();
            return wxID_CANCEL;
        }
        void Exit(wxDialog*) override {}

    private:
        ShotsApp& m_app;
    };
    template <class Shot> void padSettings(wxCordaMainFrm* frame, Shot& shot)
    {
        {
            // Scoped so the hook is gone before the analogue dialog is built directly below.
            SettingsShot hook(*this);
            hook.Register();
            frame->switchToPane(wxCordaMainFrm::settingsPAD);
            wxCommandEvent click(wxEVT_BUTTON, wxCordaMainFrm::ID_PADConfig_Button);
            frame->ProcessWindowEvent(click);
            hook.Unregister();
        }
        // Built directly with fixed values to show the analogue layout, which the demo PAD does
        // not have.
        auto* analogue = new PADSettingsDlg(frame, 0, 1, wxID_ANY, _("PAD Configuration"));
        // names[1] is read below, so the list must hold at least two names.
        const PadLanguageList list = PadLanguageList::analogue(*frame->getEventConfig(), 2);
        analogue->setSoftwareVersion(2, 3, 1);
        analogue->setSpeakerVolume(2);
        analogue->setMetronome(false);
        analogue->PopulateAnalogComboBox(list.names, list.codes, list.selection, _("Not available"));
        shot(analogue, "dialog-pad-settings-analogue");
        shot(new STDCordaDialog(frame, STDCordaDialog::Risky(), NS_Prompts::prompt_do_not_unplug(list.names[1]),
                                _("Warning")),
             "dialog-pad-settings-reprogram-warning");
        shot(new ShownBox(frame, NS_Prompts::prompt_reprogrammingError() + "\n\n" + NS_Prompts::prompt_retryReprogramming(),
                          _("Warning"), wxYES_NO | wxICON_ERROR),
             "box-pad-settings-reprogram-failed");
    }

    // The trace dialog that View opens on the first demo incident (saved as a
    // record with patient details first), at its real size, with a shock
    // clicked in its list; then its print preview.
    class TraceShots : public wxModalDialogHook {
    public:
        explicit TraceShots(ShotsApp& app) : m_app(app) {}

    protected:
        int Enter(wxDialog* dialog) override
        {
            // Message dialogs, such as the one shown after a cancelled print, get wxID_OK without
            // being shown.
            if (dynamic_cast<wxMessageDialogBase*>(dialog))
                return wxID_OK; // "You canceled printing"
            auto* trace = dynamic_cast<TraceDlg*>(dialog);
            if (!trace)
                return wxID_NONE;
            trace->Show();
            Shots::settle(300);
            m_app.capture(trace, "dialog-trace");
            auto* list = dynamic_cast<wxListView*>(trace->FindWindow(TraceDlg::ID_List_Ctrl));
            // Selects the first row whose event has priority 10, reading rows as indexes into the
            // incident's event list; with no such row, nothing is selected.
            for (long row = 0; list && row < list->GetItemCount(); ++row)
                if (trace->getIncident().getEventList()[size_t(row)].getPriority() == 10) {
                    list->Select(row);
                    break;
                }
            Shots::settle(300);
            m_app.capture(trace, "dialog-trace-shock");
            // The summary captures and the printout files are made only when the dialog has a
            // summary pane.
            if (RescueSummaryPane* summary = trace->getSummaryPane()) {
                summary->setOpen(true);
                Shots::settle(300);
                m_app.capture(trace, "dialog-trace-summary");
                summary->showSignalFigures();
                Shots::settle(300);
                m_app.capture(trace, "dialog-trace-summary-signals");
                // The printout files go to the app's output folder, and their failure counts like
                // a failed capture.
                if (!Shots::printout(*trace, m_app.m_out))
                    m_app.m_failed = true;
            }
            wxCommandEvent preview(wxEVT_BUTTON, TraceDlg::ID_Print_Preview_Button);
            trace->ProcessWindowEvent(preview);
            // Every preview frame open after the click is captured and force-closed.
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* frame = dynamic_cast<wxPreviewFrame*>(window)) {
                    Shots::settle(500);
                    m_app.capture(frame, "dialog-trace-preview");
                    frame->Close(true);
                }
            // GTK's print dialog, as it opens from Print; then cancelled.
            wxTimer printDialog;
            // Fires once, 1500 ms after the start, while the Print handler below is still running;
            // a visible GTK print dialog is captured and cancelled, otherwise nothing happens.
            printDialog.Bind(wxEVT_TIMER, [this, &printDialog](wxTimerEvent&) {
                GList* windows = gtk_window_list_toplevels();
                for (GList* l = windows; l; l = l->next)
                    if (GTK_IS_PRINT_UNIX_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data))) {
                        printDialog.Stop();
                        m_app.captureGtk(l->data, "dialog-trace-print");
                        gtk_dialog_response(GTK_DIALOG(l->data), GTK_RESPONSE_CANCEL);
                    }
                // gtk_window_list_toplevels returns a new list whose windows are not referenced,
                // so freeing only the list is enough.
                g_list_free(windows);
            });
            printDialog.StartOnce(1500);
            // With GTK's "Print to File" chosen, as a user keeping a PDF does.
            trace->getPrintData().SetPrinterName(wxString::FromUTF8(g_dgettext("gtk30", "Print to File")));
            wxCommandEvent print(wxEVT_BUTTON, TraceDlg::ID_Print_Button);
            trace->ProcessWindowEvent(print);
            Shots::settle(100);
            // Hidden and answered with wxID_CANCEL, as if the user had closed it.
            trace->Hide();
            return wxID_CANCEL;
        }
        void Exit(wxDialog*) override {}

    private:
        ShotsApp& m_app;
    };

    // The trace dialog that View on the saved records page opens on the first
    // demo record: titled with its record type, its patient row, Save disabled.
    class SavedTraceShot : public wxModalDialogHook {
    public:
        explicit SavedTraceShot(ShotsApp& app) : m_app(app) {}

    protected:
        int Enter(wxDialog* dialog) override
        {
            // Any dialog other than a TraceDlg shows as usual.
            auto* trace = dynamic_cast<TraceDlg*>(dialog);
            if (!trace)
                return wxID_NONE;
            trace->Show();
            Shots::settle(300);
            m_app.capture(trace, "dialog-trace-saved-record");
            trace->Hide();
            return wxID_CANCEL;
        }
        void Exit(wxDialog*) override {}

    private:
        ShotsApp& m_app;
    };

    void savedRecordTrace(wxCordaMainFrm* frame)
    {
        frame->switchToPane(wxCordaMainFrm::openManagedEvents);
        wxListView* list = frame->getOpenSavedList();
        // An empty saved list records failure and opens nothing.
        if (list->GetItemCount() == 0) {
            m_failed = true;
            return;
        }
        // Selects row 0 and deselects every other row, so View opens exactly one record.
        for (long row = 0; row < list->GetItemCount(); ++row)
            list->Select(row, row == 0);
        SavedTraceShot hook(*this);
        hook.Register();
        wxCommandEvent view(wxEVT_BUTTON, wxCordaMainFrm::ID_View_Event_Button);
        frame->ProcessWindowEvent(view);
        hook.Unregister();
    }

    void traceDialog(wxCordaMainFrm* frame)
    {
        // Needs the PAD incidents downloaded earlier in run; with none, failure is recorded.
        const ArrayOfIncidentItems& items = frame->getPadController()->getList();
        if (items.empty()) {
            m_failed = true;
            return;
        }
        IncidentCacheReader* cache = frame->getCacheDB();
        const wxString type = cache->getNextTypeNumber(IncidentCacheReader::defaultTypeName());
        // Adds a cache record for the first incident, with fixed patient details and its battery
        // serial, before View opens that incident.
        cache->addRecord(CacheDBLineEntry(items[0].getSerNumDateTimeRecordName(), type, "12 Mar 2024 10:30:00 CET",
                                          "Mustermann", "Erika", "12/08/1964", "P-0042", items[0].getBatSerNo()));
        TraceShots hook(*this);
        // Registered before the View click and removed after it, so everything TraceShots does
        // happens inside that click's handler.
        hook.Register();
        // View works on the PAD list's page.
        frame->switchToPane(wxCordaMainFrm::downloadPAD);
        frame->getIncidentList()->Select(0);
        wxCommandEvent view(wxEVT_BUTTON, wxCordaMainFrm::ID_View_Download_Button);
        frame->ProcessWindowEvent(view);
        hook.Unregister();
    }

    // The save dialog, the new record type dialog and the boxes of saving and deleting records.
    template <class Shot>
    void recordDialogs(wxCordaMainFrm* frame, Shot shot)
    {
        // A fixed moment; the %X time and %Z zone parts follow the current locale and time zone,
        // so the text can differ between machines.
        const wxDateTime when(12, wxDateTime::Mar, 2024, 9, 30, 0);
        const wxString date = when.Format("%d %b %Y ") + when.Format("%X") + when.Format(" %Z");
        // The fields are filled before shot shows the dialog.
        auto* save = new SaveDlg(frame, *frame->getCacheDB(), date, wxID_ANY, _("Enter Patient Details"));
        save->getSurnameTxt()->SetValue("Muster");
        save->getFornameTxt()->SetValue("Anna Maria");
        save->getDobTxt()->SetValue("01/02/1960");
        save->getIdTxt()->SetValue("P-2024-0312");
        shot(save, "dialog-save-record");
        auto* ask = new NewRecordDlg(frame, wxID_ANY, _("Enter New Record Type"));
        ask->getNewRecordTxt()->SetValue("Training");
        shot(ask, "dialog-new-record-type");
        shot(new ExportDlg(frame), "dialog-export-event");
        shot(new ExportDlg(frame, 3), "dialog-export-records");
        shot(new ShownBox(frame, wxString::Format(_("%s is not a valid last character.  The last character must be a letter."), "2"),
                          _("Input Error"), wxOK | wxICON_EXCLAMATION),
             "box-new-record-type-refused");
        shot(new ShownBox(frame, _("Event NOT saved") + "\n\n" +
                                     _("The record's files could not be written to the folder \"Repository\".") + "\n" +
                                     _("Please check that the disk has free space and that the folder can be written "
                                       "to, then try again."),
                          _("Save Status"), wxOK | wxICON_WARNING),
             "box-event-not-saved");
        // The listed path is built from m_work, so it names a file inside the temporary folder.
        shot(new ShownBox(frame, _("Not every file of the selected records could be deleted.") + "\n\n" +
                                     _("These files could not be deleted:") + "\n    " + m_work +
                                     "/Repository/PAD31415926120324093000.dat" + "\n\n" +
                                     _("No header file was found for these records:") + "\n    " +
                                     IncidentCacheReader::defaultTypeName() + "0002",
                          _("Information"), wxOK | wxICON_WARNING),
             "box-delete-incomplete");
    }

    // Owns the emulated PAD; run stops it before the app exits.
    std::unique_ptr<PadSimServer> m_pad;
    // Owned here, and deleted in run after it is unset as the global config.
    wxConfigBase* m_config = nullptr;
    // Absolute output folder for every PNG.
    wxString m_out;
    // Temporary working folder, removed recursively at the end of run.
    wxString m_work;
    // Set by any failed capture or missing precondition; no step stops the run because of it.
    bool m_failed = false;
};

} // namespace

// Provides main, which creates ShotsApp, calls OnInit and, when that returns true, runs the main
// loop.
wxIMPLEMENT_APP(ShotsApp);
