#include "IncidentCacheReader.h"

#include "AtomicFile.h"

#include <algorithm>
#include <climits>
#include <vector>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace {
const char* const IndexFileName = "cache.index";
const char* const DBFileName = "cache.db";
const size_t TypeNumberDigits = 4;

// Reads a whole file; false when it cannot be opened or read.
bool readText(const wxString& path, wxString& text)
{
    if (!wxFileName::FileExists(path))
        return false;
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return false;
    std::vector<char> bytes;
    char chunk[65536];
    size_t got;
    while ((got = file.Read(chunk, sizeof chunk)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    if (file.Error())
        return false;
    text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size()); // not UTF-8: keep every byte
    return true;
}

// Splits text into words at any of the separators; runs count as one.
std::vector<wxString> splitWords(const wxString& text, const wxString& separators)
{
    std::vector<wxString> words;
    wxString word;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        if (separators.find(*it) != wxString::npos) {
            if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        } else {
            word += *it;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// An unsigned decimal word; anything else gives 0.
int readCounter(const wxString& word)
{
    long long value = 0;
    for (wxString::const_iterator it = word.begin(); it != word.end(); ++it) {
        const wxUniChar c = *it;
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
        if (value > INT_MAX)
            value = INT_MAX;
    }
    return static_cast<int>(value);
}

wxString typeNameOf(const wxString& recType)
{
    return recType.length() >= TypeNumberDigits ? recType.Left(recType.length() - TypeNumberDigits) : wxString();
}
} // namespace

IncidentCacheReader::IncidentCacheReader(const wxString& folder) : m_folder(folder)
{
    readIndex();
    readDB();
}

IncidentCacheReader::~IncidentCacheReader()
{
    flushToFiles();
}

wxString IncidentCacheReader::defaultTypeName()
{
    return wxGetTranslation(wxTRANSLATE("Subject"));
}

wxString IncidentCacheReader::path(const wxString& fileName) const
{
    if (m_folder.empty())
        return fileName;
    wxFileName name(m_folder, fileName);
    return name.GetFullPath();
}

int IncidentCacheReader::readIndex()
{
    wxString text;
    if (readText(path(IndexFileName), text)) {
        const std::vector<wxString> words = splitWords(text, " \t\"\r\n");
        for (size_t i = 0; i < words.size(); i += 2) {
            const int counter = i + 1 < words.size() ? readCounter(words[i + 1]) : 0;
            cacheIndexLines.emplace_back(words[i], counter);
        }
        return 0;
    }
    if (!writeFile(path(IndexFileName), defaultTypeName() + "\t0"))
        wxLogError("Could not create %s", path(IndexFileName));
    cacheIndexLines.emplace_back(defaultTypeName(), 0);
    return 0;
}

int IncidentCacheReader::readDB()
{
    wxString text;
    if (!readText(path(DBFileName), text)) {
        wxLogMessage("CREATE");
        if (!writeFile(path(DBFileName), wxString()))
            wxLogError("Could not create %s", path(DBFileName));
        return 0;
    }
    std::vector<wxString> words = splitWords(text, "\t\r\n");
    for (size_t i = 0; i < words.size(); i += 8) {
        wxString f[8];
        for (size_t k = 0; k < 8 && i + k < words.size(); ++k)
            f[k] = trimQuotes(words[i + k]);
        if (!f[0].empty())
            cacheDBLines.emplace_back(f[0], f[1], f[6], f[2], f[3], f[4], f[5], f[7]);
    }
    return 0;
}

wxArrayString IncidentCacheReader::getRecordTypeOptions() const
{
    std::vector<wxString> names;
    for (const RecordTypeEntry& entry : cacheIndexLines)
        names.push_back(entry.getName());
    std::sort(names.begin(), names.end(),
              [](const wxString& a, const wxString& b) { return a.compare(b) < 0; });
    wxArrayString options;
    for (const wxString& name : names)
        options.Add(name);
    return options;
}

wxString IncidentCacheReader::getNextTypeNumber(const wxString& type) const
{
    for (const RecordTypeEntry& entry : cacheIndexLines) {
        if (entry.getName() == type)
            return type + entry.nextNumber();
    }
    return wxString();
}

bool IncidentCacheReader::isStorableTypeName(const wxString& name)
{
    return !name.empty() && name.find_first_of(" \t\"\r\n") == wxString::npos;
}

bool IncidentCacheReader::addNewRecordTypeName(const wxString& name)
{
    if (!isStorableTypeName(name)) {
        wxLogWarning("Record type name \"%s\" cannot be stored", name);
        return false;
    }
    for (const RecordTypeEntry& entry : cacheIndexLines) {
        if (entry.getName() == name)
            return false;
    }
    cacheIndexLines.emplace_back(name, 0);
    indexUpdateRequired = true;
    return true;
}

int IncidentCacheReader::addRecord(const CacheDBLineEntry& line)
{
    if (line.getName().empty() || line.hasUnstorableText()) {
        wxLogWarning("Record \"%s\" refused: a field holds a TAB, a double quote or a line end", line.getName());
        return ADD_UNSTORABLE_TEXT;
    }
    const wxString& type = line.getRecType();
    const wxString name = typeNameOf(type);
    if (name.empty())
        return ADD_NOT_NEXT_NUMBER;
    if (!isStorableTypeName(name))
        return ADD_UNSTORABLE_TEXT;
    for (RecordTypeEntry& entry : cacheIndexLines) {
        if (entry.getName() != name)
            continue;
        if (type != name + entry.nextNumber())
            return ADD_NOT_NEXT_NUMBER;
        entry.incr();
        cacheDBLines.push_back(line);
        cacheDBUpdateRequired = true;
        indexUpdateRequired = true;
        return ADD_OK;
    }
    addNewRecordTypeName(name);
    return ADD_OK;
}

bool IncidentCacheReader::deleteEntry(const wxString& recordName)
{
    const int index = indexOf(recordName);
    if (index < 0)
        return false;
    const wxString name = typeNameOf(cacheDBLines[index].getRecType());
    cacheDBLines.erase(cacheDBLines.begin() + index);
    cacheDBUpdateRequired = true;
    for (const CacheDBLineEntry& line : cacheDBLines) {
        if (typeNameOf(line.getRecType()) == name)
            return true;
    }
    for (size_t i = 0; i < cacheIndexLines.size(); ++i) {
        if (cacheIndexLines[i].getName() != name)
            continue;
        cacheIndexLines.erase(cacheIndexLines.begin() + i);
        if (name == defaultTypeName())
            cacheIndexLines.emplace_back(name, 0);
        indexUpdateRequired = true;
        break;
    }
    return true;
}

int IncidentCacheReader::indexOf(const wxString& recordName) const
{
    for (size_t i = 0; i < cacheDBLines.size(); ++i) {
        if (cacheDBLines[i].getName() == recordName)
            return static_cast<int>(i);
    }
    return -1;
}

bool IncidentCacheReader::writeFile(const wxString& path, const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return AtomicFile::WriteWhole(path, utf8.data(), utf8.length());
}

int IncidentCacheReader::flushToFiles()
{
    bool ok = true;
    if (indexUpdateRequired) {
        wxString text;
        for (const RecordTypeEntry& entry : cacheIndexLines)
            text += entry.getLineString();
        if (writeFile(path(IndexFileName), text)) {
            indexUpdateRequired = false;
        } else {
            wxLogError("Could not write %s", path(IndexFileName));
            ok = false;
        }
    }
    if (cacheDBUpdateRequired) {
        wxString text;
        for (const CacheDBLineEntry& line : cacheDBLines)
            text += line.getLineString();
        if (writeFile(path(DBFileName), text)) {
            cacheDBUpdateRequired = false;
        } else {
            wxLogError("Could not write %s", path(DBFileName));
            ok = false;
        }
    }
    return ok ? 1 : -1;
}

wxString& IncidentCacheReader::trimQuotes(wxString& text)
{
    if (!text.empty() && text.Last() == '"')
        text.RemoveLast();
    if (!text.empty() && text[0] == '"')
        text.Remove(0, 1);
    return text;
}
