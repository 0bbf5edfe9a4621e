/*
 * Plays an incident's voice recording. The constructor builds the controls disabled, creates the
 * media control and loads a WAV copy of the AU file, or the AU file itself when conversion fails;
 * media events then enable the controls and keep slider and label current. showPosition is the one
 * place that reads position and length, called from every handler and from a 200 ms timer that
 * runs while playing and until the length is known. Handlers check mp_media, which is null when no
 * media control could be created; the destructor stops playback and removes the temporary copy.
 */
#include "TraceAudioPlayer.h"

#include "AUToWav.h"

#include <cstdint>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mediactrl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

namespace {
wxString minutesSeconds(long long ms)
{
    // Negative times show as 0:00; 75400 ms shows as "1:15".
    const long long s = ms < 0 ? 0 : ms / 1000;
    return wxString::Format("%lld:%02lld", s / 60, s % 60);
}
} // namespace

wxBEGIN_EVENT_TABLE(TraceAudioPlayer, wxPanel)
    EVT_BUTTON(ID_Play_Button, TraceAudioPlayer::OnPlayClick)
    EVT_BUTTON(ID_Stop_Button, TraceAudioPlayer::OnStopClick)
    EVT_SLIDER(ID_Position_Slider, TraceAudioPlayer::OnSliderMove)
    EVT_TIMER(ID_Position_Timer, TraceAudioPlayer::OnTimer)
wxEND_EVENT_TABLE()

TraceAudioPlayer::TraceAudioPlayer(wxWindow* parent, const wxString& auFile)
    : wxPanel(parent, wxID_ANY), m_timer(this, ID_Position_Timer)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    mp_play = new wxButton(this, ID_Play_Button, _("Play"));
    mp_stop = new wxButton(this, ID_Stop_Button, _("Stop"));
    mp_time = new wxStaticText(this, wxID_ANY, minutesSeconds(0) + " / " + minutesSeconds(0));
    row->Add(mp_play, 0, wxRIGHT, 2);
    row->Add(mp_stop, 0, wxRIGHT, 5);
    row->Add(mp_time, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(row, 0, wxBOTTOM, 2);
    // Range 0..1 until showPosition learns the length, after which the slider counts milliseconds.
    mp_position = new wxSlider(this, ID_Position_Slider, 0, 0, 1, wxDefaultPosition, wxSize(180, -1));
    column->Add(mp_position, 0, wxEXPAND);
    mp_play->Disable();
    mp_stop->Disable();
    mp_position->Disable();

    // Two-step creation, so a failed Create can be answered by deleting the control and carrying
    // on without sound.
    mp_media = new wxMediaCtrl();
    if (mp_media->Create(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(1, 1), 0, wxEmptyString,
                         wxDefaultValidator, "mediaCtrl")) {
        mp_media->Hide(); // audio only: nothing to show
        mp_media->Bind(wxEVT_MEDIA_LOADED, &TraceAudioPlayer::OnLoaded, this);
        mp_media->Bind(wxEVT_MEDIA_STATECHANGED, &TraceAudioPlayer::OnStateChange, this);
        mp_media->Bind(wxEVT_MEDIA_FINISHED, &TraceAudioPlayer::OnStateChange, this);
        // GStreamer reads the recordings' 4096 Hz from WAV files only.
        wxString playable = auFile;
        // A name is made even when conversion then fails; the destructor removes whatever file
        // exists under it.
        m_wavCopy = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + wxFILE_SEP_PATH + "CorZorPlay");
        if (!m_wavCopy.empty() && AUToWav::convertFile(auFile, m_wavCopy))
            playable = m_wavCopy;
        else
            wxLogWarning("Could not make a WAV copy of %s; playing the AU file", auFile);
        if (!mp_media->Load(playable))
            wxLogError("Could not load the recording %s", playable);
    } else {
        wxLogError("No media player for the recording %s", auFile);
        // Null from here on; every handler and lengthMs check for it.
        delete mp_media;
        mp_media = nullptr;
        mp_time->SetLabel(_("The recording cannot be played on this system."));
    }
    SetSizer(column);
}

TraceAudioPlayer::~TraceAudioPlayer()
{
    // The timer and playback stop before the copy they play is removed.
    m_timer.Stop();
    if (mp_media)
        mp_media->Stop();
    if (!m_wavCopy.empty() && wxFileExists(m_wavCopy))
        wxRemoveFile(m_wavCopy);
}

long long TraceAudioPlayer::lengthMs() const
{
    if (!mp_media || !mb_loaded)
        return 0;
    // Only a positive length replaces the remembered one; the member is mutable so this const
    // getter can keep it.
    const long long now = static_cast<long long>(mp_media->Length());
    if (now > 0)
        m_lengthMs = now;
    return m_lengthMs;
}

wxString TraceAudioPlayer::timeText() const
{
    return mp_time->GetLabel();
}

void TraceAudioPlayer::OnLoaded(wxMediaEvent&)
{
    mb_loaded = true;
    mp_play->Enable();
    mp_stop->Enable();
    mp_position->Enable();
    // The media framework may learn the length a little after loading.
    m_timer.Start(200);
    showPosition();
}

void TraceAudioPlayer::OnStateChange(wxMediaEvent& event)
{
    // Bound to both state changes and the end of playback, so the button reads Play again once a
    // recording finishes.
    const bool playing = mp_media->GetState() == wxMEDIASTATE_PLAYING;
    mp_play->SetLabel(playing ? _("Pause") : _("Play"));
    if (playing)
        m_timer.Start(200);
    showPosition();
    // Skip lets the media control's own handling of the event go on.
    event.Skip();
}

void TraceAudioPlayer::OnPlayClick(wxCommandEvent&)
{
    if (!mp_media)
        return;
    // The button toggles; its label follows from the state event the framework sends afterwards.
    if (mp_media->GetState() == wxMEDIASTATE_PLAYING)
        mp_media->Pause();
    else
        mp_media->Play();
}

void TraceAudioPlayer::OnStopClick(wxCommandEvent&)
{
    if (!mp_media)
        return;
    mp_media->Stop();
    // Rewinds so Play starts from the beginning rather than where playback stopped.
    mp_media->Seek(0);
    showPosition();
}

void TraceAudioPlayer::OnSliderMove(wxCommandEvent&)
{
    if (mp_media)
        mp_media->Seek(mp_position->GetValue());
    showPosition();
}

void TraceAudioPlayer::OnTimer(wxTimerEvent&)
{
    showPosition();
    // Polling goes on after loading until the length is known, even when paused, and ends once
    // neither playing nor waiting for the length.
    if (mp_media && mp_media->GetState() != wxMEDIASTATE_PLAYING && mb_lengthKnown)
        m_timer.Stop();
}

void TraceAudioPlayer::showPosition()
{
    if (!mp_media)
        return;
    const long long length = lengthMs();
    if (!mb_lengthKnown && length > 0) {
        // The slider holds int, so a longer length is capped at INT32_MAX; the range is set only
        // once.
        mp_position->SetRange(0, length < INT32_MAX ? static_cast<int>(length) : INT32_MAX);
        mb_lengthKnown = true;
    }
    // Stopped means at the start, whatever the framework still reports.
    const bool stopped = mp_media->GetState() == wxMEDIASTATE_STOPPED;
    const long long position = mb_loaded && !stopped ? static_cast<long long>(mp_media->Tell()) : 0;
    // A position past the slider's range is not pushed into it; while the range is still 0..1 the
    // slider stays put and only the label moves.
    if (position >= 0 && position <= mp_position->GetMax())
        mp_position->SetValue(static_cast<int>(position));
    mp_time->SetLabel(minutesSeconds(position) + " / " + minutesSeconds(length));
}
