#pragma once
// A PAD's settings record and the voice-prompt languages it can be given.
//
// The record is the 64-byte configuration sector (software 1.0 PADs: the
// 7-byte configuration block, which has the same bytes 0-6). Bytes this code
// reads or writes; every other byte is written back exactly as read:
//
//   0, 1    analogue-chip language id, tens and units digit (0xFF: none set)
//   2       speaker volume: 1 Low, 2 Med, 3 High, 4 Max
//   3-5     shock energies (never changed)
//   8       metronome default: 0x18 means off when byte 9 holds no known value
//   9       metronome: 0xE9 on, 0x18 off, 0xFF counts as on
//   19, 20  digital-chip language id, tens and units digit; 0xFF in either,
//           a digit of 10 or more, or 9 and 9 mean "not recognised"
//
// A language id is tens x 10 + units. The languages come from the event
// catalogue's sub-event tables "padLangID" (analogue chips), "padDigLangID"
// (digital chip of the standard PAD, ids from 0) and "extendedPadDigLangID"
// (automatic-shock PAD, ids from 50). A digital language can be chosen only
// when its prompt image, "<description>.mem", is in the languages folder.

#include <array>
#include <vector>

#include <wx/string.h>

class VeyEventConfig;

class PadSettingsRecord {
public:
    static constexpr size_t SIZE = 64;
    enum Byte {
        ANALOGUE_LANG_TENS = 0,
        ANALOGUE_LANG_UNITS = 1,
        SPEAKER_VOLUME = 2,
        METRONOME_DEFAULT = 8,
        METRONOME = 9,
        DIGITAL_LANG_TENS = 19,
        DIGITAL_LANG_UNITS = 20
    };
    static constexpr unsigned char METRONOME_ON = 0xE9;
    static constexpr unsigned char METRONOME_OFF = 0x18;
    // Analogue language results besides an id.
    static constexpr int NO_LANGUAGE = 0;
    static constexpr int ILLEGAL_LANGUAGE = -1;

    std::array<unsigned char, SIZE>& bytes() { return m_bytes; }
    const std::array<unsigned char, SIZE>& bytes() const { return m_bytes; }
    unsigned char* data() { return m_bytes.data(); }

    int speakerVolume() const { return m_bytes[SPEAKER_VOLUME]; }
    // True when byte 2 changed.
    bool setSpeakerVolume(int volume);
    bool metronomeOn() const;
    // Stores 0xE9 or 0x18 in byte 9; true when it changed.
    bool setMetronome(bool on);
    // NO_LANGUAGE, ILLEGAL_LANGUAGE or the id (1-99).
    int analogueLanguage() const;
    // The id, or -1 when not recognised.
    int digitalLanguage() const;
    // Store an id as two digits; true when the bytes changed.
    bool setAnalogueLanguage(int id);
    bool setDigitalLanguage(int id);

private:
    bool setDigits(size_t at, int id);
    std::array<unsigned char, SIZE> m_bytes{};
};

// The languages offered for one PAD, as the settings dialog lists them.
struct PadLanguageList {
    std::vector<wxString> names; // translated names in list order
    std::vector<int> codes;      // the catalogue id of each name
    int selection = -1;          // the PAD's language in names, -1 when absent
    int baseLang = 0;            // id of the first entry; -2 when the catalogue lists none
    bool catalogueLacks = false; // the catalogue does not know the PAD's language
    // Digital chip only: the entries whose prompt image exists.
    std::vector<wxString> imageNames; // translated names
    std::vector<wxString> imageFiles; // image base names (catalogue descriptions)
    std::vector<int> imageCodes;      // catalogue ids
    int imageSelection = -1;          // the PAD's language among them
    wxString fallback;                // shown when nothing can be listed

    // Analogue chip whose record holds id (1-99).
    static PadLanguageList analogue(const VeyEventConfig& catalogue, int id);
    // Digital chip whose record holds id (-1: not recognised, treated as 0).
    // folder: where the prompt images are looked for.
    static PadLanguageList digital(const VeyEventConfig& catalogue, int id, bool autoShock,
                                   const wxString& folder);
    // The name shown for a catalogue entry: its short description (else its
    // description) up to the first " - ", untranslated.
    static wxString EntryName(const wxString& shortDescription, const wxString& description);
};
