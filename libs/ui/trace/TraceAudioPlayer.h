#pragma once
// The player for an incident's voice recording (an AU file) in the trace
// dialog: the toolkit's media control on the system's media framework
// (GStreamer, playing a temporary WAV copy of the AU file, see AUToWav.h),
// with Play/Pause and Stop buttons, a position slider and the elapsed and
// total time. The media control draws no controls of its own on this
// platform, so the panel provides them.

#include <wx/panel.h>
#include <wx/timer.h>

class wxButton;
class wxMediaCtrl;
class wxMediaEvent;
class wxSlider;
class wxStaticText;

class TraceAudioPlayer : public wxPanel {
public:
    enum { ID_Play_Button = 6100, ID_Stop_Button, ID_Position_Slider, ID_Position_Timer };

    // Loads the file; the controls stay disabled until the media is loaded.
    TraceAudioPlayer(wxWindow* parent, const wxString& auFile);
    ~TraceAudioPlayer() override;

    wxMediaCtrl* mediaCtrl() const { return mp_media; }
    // True once the media framework has loaded the file.
    bool isLoaded() const { return mb_loaded; }
    // Length of the recording in milliseconds (0 until loaded).
    long long lengthMs() const;
    // The position and length as shown ("0:18 / 1:00").
    wxString timeText() const;

private:
    void OnLoaded(wxMediaEvent& event);
    void OnStateChange(wxMediaEvent& event);
    void OnPlayClick(wxCommandEvent& event);
    void OnStopClick(wxCommandEvent& event);
    void OnSliderMove(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void showPosition();

    wxMediaCtrl* mp_media = nullptr;
    wxButton* mp_play = nullptr;
    wxButton* mp_stop = nullptr;
    wxSlider* mp_position = nullptr;
    wxStaticText* mp_time = nullptr;
    wxTimer m_timer;
    wxString m_wavCopy; // the temporary file played, removed with the player
    bool mb_loaded = false;
    bool mb_lengthKnown = false;
    // The length once the media framework told it: stopping a recording
    // makes it report 0 until it is played again.
    mutable long long m_lengthMs = 0;

    wxDECLARE_EVENT_TABLE();
};
