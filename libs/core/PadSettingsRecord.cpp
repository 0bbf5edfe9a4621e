/*
 * Reads and edits the bytes of a PAD settings record, and builds the language choice lists from
 * the event catalogue. Each setter returns true only when it changed a byte, so callers learn from
 * the result whether the record needs writing. Languages are stored as two bytes holding a tens
 * digit and a units digit. The analogue list comes from "padLangID"; the digital list comes from
 * "padDigLangID", or from "extendedPadDigLangID" for auto-shock. Both lists keep only entries of
 * the current language's family, and the digital list also collects entries with a .mem file in
 * the given folder.
 */
#include "PadSettingsRecord.h"

#include "VeyEventCode.h"
#include "VeyEventConfig.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>

namespace {

// Analogue languages are numbered from 1; the catalogue's ids stop at 99.
constexpr int MAX_LANGUAGE_ID = 99;

// Everything from marker to the end of the mnemonic: marker "CHIP" in "XCHIP2" gives "CHIP2". An
// empty result makes isMember accept every entry.
wxString familyOf(const VeyEventCode& entry, const wxString& marker)
{
    const int at = entry.getMnemonic().Find(marker);
    return at == wxNOT_FOUND ? wxString() : entry.getMnemonic().Mid(at);
}

bool isMember(const VeyEventCode& entry, const wxString& family)
{
    return family.empty() || entry.getMnemonic().Contains(family);
}

// One placeholder entry, code -1, selected; baseLang -2 sets it apart from any real id.
void notAvailable(PadLanguageList& list)
{
    list.catalogueLacks = true;
    list.names = {_("Not available")};
    list.codes = {-1};
    list.selection = 0;
    list.baseLang = -2;
}

} // namespace

bool PadSettingsRecord::setSpeakerVolume(int volume)
{
    // Only 1-4 are written; false for an out-of-range value and for an unchanged one.
    if (volume < 1 || volume > 4 || m_bytes[SPEAKER_VOLUME] == volume)
        return false;
    m_bytes[SPEAKER_VOLUME] = static_cast<unsigned char>(volume);
    return true;
}

bool PadSettingsRecord::metronomeOn() const
{
    const unsigned char value = m_bytes[METRONOME];
    // An erased byte (0xFF) counts as on.
    if (value == METRONOME_ON || value == 0xFF)
        return true;
    if (value == METRONOME_OFF)
        return false;
    // Any other value falls back to the default byte, which counts as on unless it is
    // METRONOME_OFF.
    return m_bytes[METRONOME_DEFAULT] != METRONOME_OFF;
}

bool PadSettingsRecord::setMetronome(bool on)
{
    const unsigned char value = on ? METRONOME_ON : METRONOME_OFF;
    if (m_bytes[METRONOME] == value)
        return false;
    m_bytes[METRONOME] = value;
    return true;
}

int PadSettingsRecord::analogueLanguage() const
{
    const unsigned char tens = m_bytes[ANALOGUE_LANG_TENS], units = m_bytes[ANALOGUE_LANG_UNITS];
    // Either byte erased means no language set; bytes 2 and 5 give 25.
    if (tens == 0xFF || units == 0xFF)
        return NO_LANGUAGE;
    if (tens < 10 && units < 10)
        return tens * 10 + units;
    return ILLEGAL_LANGUAGE;
}

int PadSettingsRecord::digitalLanguage() const
{
    const unsigned char tens = m_bytes[DIGITAL_LANG_TENS], units = m_bytes[DIGITAL_LANG_UNITS];
    // 99 and any non-digit byte, 0xFF included, give -1.
    if (tens >= 10 || units >= 10 || (tens == 9 && units == 9))
        return -1;
    return tens * 10 + units;
}

bool PadSettingsRecord::setDigits(size_t at, int id)
{
    if (id < 0 || id > MAX_LANGUAGE_ID)
        return false;
    // 37 becomes bytes 3 and 7, written at at and at + 1.
    const unsigned char tens = static_cast<unsigned char>(id / 10), units = static_cast<unsigned char>(id % 10);
    if (m_bytes[at] == tens && m_bytes[at + 1] == units)
        return false;
    m_bytes[at] = tens;
    m_bytes[at + 1] = units;
    return true;
}

bool PadSettingsRecord::setAnalogueLanguage(int id)
{
    // NO_LANGUAGE is never written, even though it may lie within 0-99.
    return id != NO_LANGUAGE && setDigits(ANALOGUE_LANG_TENS, id);
}

bool PadSettingsRecord::setDigitalLanguage(int id)
{
    return setDigits(DIGITAL_LANG_TENS, id);
}

wxString PadLanguageList::EntryName(const wxString& shortDescription, const wxString& description)
{
    // The short description is preferred; "English - US" is cut to "English".
    wxString name = shortDescription.empty() ? description : shortDescription;
    const int cut = name.Find(" - ");
    return cut == wxNOT_FOUND ? name : name.Left(cut);
}

PadLanguageList PadLanguageList::analogue(const VeyEventConfig& catalogue, int id)
{
    PadLanguageList list;
    const VeyEventCode* current = catalogue.findSubEvent("padLangID", id);
    if (!current) {
        notAvailable(list);
        return list;
    }
    list.baseLang = id;
    const wxString family = familyOf(*current, "CHIP");
    // Stops at the first id missing from the catalogue.
    for (int i = 1; i <= MAX_LANGUAGE_ID; ++i) {
        const VeyEventCode* entry = catalogue.findSubEvent("padLangID", i);
        if (!entry)
            break;
        if (!isMember(*entry, family)) {
            // Non-members before id are skipped; the first non-member after id ends the list, so
            // it holds the family's entries around id.
            if (i > id)
                break;
            continue;
        }
        if (list.names.empty())
            list.baseLang = i;
        if (i == id)
            list.selection = static_cast<int>(list.names.size());
        list.names.push_back(wxGetTranslation(EntryName(entry->getShortDescription(), entry->getDescription())));
        list.codes.push_back(i);
    }
    return list;
}

PadLanguageList PadLanguageList::digital(const VeyEventConfig& catalogue, int id, bool autoShock,
                                         const wxString& folder)
{
    PadLanguageList list;
    const wxString table = autoShock ? "extendedPadDigLangID" : "padDigLangID";
    const int first = autoShock ? 50 : 0;
    // An unrecognised id (negative) is looked up as 0, then as first + 1 if 0 is missing.
    const int known = id < 0 ? 0 : id;
    const VeyEventCode* current = catalogue.findSubEvent(table, known);
    if (!current)
        current = catalogue.findSubEvent(table, first + 1);
    if (!current) {
        notAvailable(list);
        return list;
    }
    // The name of the entry found is kept as fallback.
    list.fallback = current->getShortDescription();
    list.baseLang = known;
    const wxString family = familyOf(*current, "DIG");
    for (int i = first; i <= MAX_LANGUAGE_ID; ++i) {
        const VeyEventCode* entry = catalogue.findSubEvent(table, i);
        if (!entry)
            break;
        if (!isMember(*entry, family)) {
            if (i > known)
                break;
            continue;
        }
        if (list.names.empty())
            list.baseLang = i;
        const wxString name = wxGetTranslation(EntryName(entry->getShortDescription(), entry->getDescription()));
        // A PAD whose language was not recognised has none selected.
        const bool isCurrent = id >= 0 && i == id;
        if (isCurrent)
            list.selection = static_cast<int>(list.names.size());
        list.names.push_back(name);
        list.codes.push_back(i);
        // The entry's description names its image file, <description>.mem in folder;
        // imageSelection indexes the image lists, not names.
        if (wxFileName(folder, entry->getDescription() + ".mem").FileExists()) {
            if (isCurrent)
                list.imageSelection = static_cast<int>(list.imageNames.size());
            list.imageNames.push_back(name);
            list.imageFiles.push_back(entry->getDescription());
            list.imageCodes.push_back(i);
        }
    }
    return list;
}
