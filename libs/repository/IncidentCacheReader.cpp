/*
 * Loads cache.index and cache.db into memory, keeps them consistent and writes them back. load and
 * reload read both files' bytes, and readIndex and readDB split them into words with WordReader,
 * decoding them as UTF-8 or, failing that, ISO 8859-1. reconcile then raises counters that lag
 * behind the numbers the records carry. The edits addRecord, restoreRecord, deleteEntry and
 * addNewRecordTypeName only change memory and set the two update flags. flushToFiles writes the
 * flagged files and refreshes the FileStamps, which the destructor compares so that it writes only
 * over files it last saw. A file that exists but cannot be read sets mb_readOnly during load,
 * after which every writer refuses.
 */
#include "IncidentCacheReader.h"

#include "AtomicFile.h"
#include "StoredText.h"
#include "WorkFolderLock.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

namespace {
const char* const IndexFileName = "cache.index";
const char* const DBFileName = "cache.db";
const size_t TypeNumberDigits = 4;
const size_t FieldsPerRecord = 8;

// The same values readFile returns as an int: 1 read, 0 missing, -1 unreadable.
enum FileState { FILE_UNREADABLE = -1, FILE_MISSING = 0, FILE_READ = 1 };

const char* const ReadOnlyText =
    wxTRANSLATE("The list of saved records cannot be read:\n%s\n\nIt has been left as it is. No record can be "
                "saved or deleted until Corda ZOR is started again with the file readable.");

// Closes the owned descriptor on every return from readBytes; a negative descriptor from a failed
// open is not closed.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Reads a whole regular file (a symbolic link is followed to one). Anything
// else that exists under the name, even a dangling link, is unreadable; only
// a name that is not there at all is missing.
FileState readBytes(const wxString& path, std::string& bytes)
{
    const wxCharBuffer name = path.fn_str();
    struct stat info;
    // lstat does not follow a link, so a dangling symbolic link still exists (no ENOENT) and is
    // reported unreadable instead of missing, which keeps it from being created over.
    if (::lstat(name, &info) != 0)
        return errno == ENOENT ? FILE_MISSING : FILE_UNREADABLE;
    // O_NONBLOCK: a FIFO, even one put there after the look above, never
    // keeps the open waiting for a writer.
    const Descriptor file(::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // fstat looks at what was actually opened, so a name swapped after the lstat is still checked
    // to be a regular file.
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return FILE_UNREADABLE;
    bytes.clear();
    // The size is only a reservation; the loop reads until end of file, so a file that grows or
    // shrinks meanwhile is read as it then is.
    bytes.reserve(static_cast<size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
        // A read interrupted by a signal is retried; any other error makes the whole file
        // unreadable.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return FILE_UNREADABLE;
        if (got == 0)
            return FILE_READ;
        bytes.append(chunk, static_cast<size_t>(got));
    }
}

// One word of a file: a run of bytes between separators.
struct Word {
    const char* data;
    size_t length;
};

// Reads the words of a file in order: runs of bytes between separators,
// where a run of separators counts as one. The separators are ASCII, and
// neither UTF-8 nor ISO 8859-1 has an ASCII byte inside a longer character,
// so splitting the bytes gives the same words as splitting the decoded text.
class WordReader {
public:
    WordReader(const std::string& bytes, const char* separators) : m_bytes(bytes)
    {
        // The table is indexed by the unsigned byte value, so bytes above 127 index it without
        // going negative.
        for (const char* c = separators; *c; ++c)
            m_isSeparator[static_cast<unsigned char>(*c)] = true;
    }
    // Skips a run of separators, then takes bytes up to the next separator. It returns false only
    // at the end of the bytes, with an empty word. For example, with TAB as separator, a\t\tb
    // gives a, then b, then false.
    bool next(Word& word)
    {
        const char* const data = m_bytes.data();
        const size_t size = m_bytes.size();
        while (m_pos < size && m_isSeparator[static_cast<unsigned char>(data[m_pos])])
            ++m_pos;
        const size_t start = m_pos;
        while (m_pos < size && !m_isSeparator[static_cast<unsigned char>(data[m_pos])])
            ++m_pos;
        word = Word{data + start, m_pos - start};
        return m_pos > start;
    }
    // Lets a reader that switches to ISO 8859-1 read every word again from the start.
    void rewind() { m_pos = 0; }

private:
    // A reference to the caller's bytes: the reader and every Word it gives point into them and
    // must not outlive them.
    const std::string& m_bytes;
    bool m_isSeparator[256] = {};
    size_t m_pos = 0;
};

// The byte form of trimQuotes: a final and then a leading double quote removed.
Word trimmed(Word word)
{
    StoredText::TrimQuotes(word.data, word.length);
    return word;
}

// An unsigned decimal word; anything else gives 0.
int readCounter(const Word& word)
{
    // Accumulates in long long and clamps to INT_MAX after each digit, so 99999999999 gives
    // INT_MAX instead of overflowing. An empty word gives 0.
    long long value = 0;
    for (size_t i = 0; i < word.length; ++i) {
        const char c = word.data[i];
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
        if (value > INT_MAX)
            value = INT_MAX;
    }
    return static_cast<int>(value);
}

// Everything but the last four characters (Subject0012 gives Subject), not checking that they are
// digits; a value shorter than four characters gives an empty name.
wxString typeNameOf(const wxString& recType)
{
    return recType.length() >= TypeNumberDigits ? recType.Left(recType.length() - TypeNumberDigits) : wxString();
}

// The number of a record type field (Subject0012 -> 12); -1 when its last
// four characters are not digits.
int typeNumberOf(const wxString& recType)
{
    if (recType.length() < TypeNumberDigits)
        return -1;
    int number = 0;
    for (size_t i = recType.length() - TypeNumberDigits; i < recType.length(); ++i) {
        const wxUniChar c = recType[i];
        if (c < '0' || c > '9')
            return -1;
        // At most four digits, so the number stays within 0 to 9999.
        number = number * 10 + static_cast<int>(c.GetValue() - '0');
    }
    return number;
}
} // namespace

// m_lookOnly is set before load runs, so readIndex and readDB already see it and create nothing.
IncidentCacheReader::IncidentCacheReader(const wxString& folder, LookOnly) : m_folder(folder), m_lookOnly(true)
{
    load();
}

IncidentCacheReader::IncidentCacheReader(const wxString& folder) : m_folder(folder)
{
    load();
}

void IncidentCacheReader::load()
{
    noteStamps(); // before reading: a file replaced meanwhile then counts as changed
    std::string indexBytes, dbBytes;
    // Both files are read before either is parsed, so mb_readOnly already reflects cache.db when
    // readIndex decides whether to create a missing index.
    const int indexState = readFile(IndexFileName, indexBytes);
    const int dbState = readFile(DBFileName, dbBytes);
    if (mb_readOnly)
        wxLogError("Record cache is read-only: %s cannot be read and is left untouched",
                   wxJoin(m_unreadableFiles, ' ', '\0'));
    // Parsing goes on when read-only, so whatever could be read is still available; readIndex and
    // readDB then create no file.
    readIndex(indexState, indexBytes);
    readDB(dbState, dbBytes);
    reconcile();
}

bool IncidentCacheReader::reload()
{
    if (mb_readOnly)
        return false;
    // Stamps and bytes are kept in locals and replace the members only after both files were read,
    // so a failure leaves memory and stamps as they were.
    const FileStamp indexStamp = FileStamp::of(path(IndexFileName)), dbStamp = FileStamp::of(path(DBFileName));
    std::string indexBytes, dbBytes;
    const FileState indexState = readBytes(path(IndexFileName), indexBytes);
    const FileState dbState = readBytes(path(DBFileName), dbBytes);
    if (indexState == FILE_UNREADABLE || dbState == FILE_UNREADABLE) {
        wxLogError("The record cache in %s could not be read again", m_folder.empty() ? wxString(".") : m_folder);
        return false;
    }
    m_indexStamp = indexStamp;
    m_dbStamp = dbStamp;
    cacheIndexLines.clear();
    cacheDBLines.clear();
    cacheDBUpdateRequired = indexUpdateRequired = false;
    // A missing index gets the default type in memory only: unlike load, reload never creates a
    // file.
    if (indexState == FILE_READ)
        readIndex(FILE_READ, indexBytes);
    else
        cacheIndexLines.emplace_back(defaultTypeName(), 0);
    if (dbState == FILE_READ)
        readDB(FILE_READ, dbBytes);
    reconcile();
    return true;
}

void IncidentCacheReader::reconcile()
{
    // The highest number each type's records carry, in the order the types
    // first appear. Only the type of each line is decoded (the other fields
    // are decoded when first shown), and each type name is judged once.
    struct Highest {
        wxString name;
        int number;
        size_t line;
    };
    std::vector<Highest> highest;
    for (size_t i = 0; i < cacheDBLines.size(); ++i) {
        const wxString type = cacheDBLines[i].peek(CacheDBLineEntry::Type);
        const int number = typeNumberOf(type);
        // A type of exactly four characters has an empty name and is skipped, as is one whose last
        // four characters are not digits.
        if (number < 0 || type.length() == TypeNumberDigits)
            continue;
        const size_t nameLength = type.length() - TypeNumberDigits;
        // Compares the type's prefix in place instead of cutting a substring per line. For
        // example, Subject0007 and then Subject0012 leave one entry Subject with number 12 and the
        // line of Subject0012.
        auto found = std::find_if(highest.begin(), highest.end(), [&](const Highest& h) {
            return h.name.length() == nameLength && type.compare(0, nameLength, h.name) == 0;
        });
        if (found == highest.end())
            highest.push_back(Highest{type.Left(nameLength), number, i});
        else if (found->number < number) {
            found->number = number;
            found->line = i;
        }
    }
    for (const Highest& h : highest) {
        // A name holding a space, TAB, quote or line end is not put in the index, whose words
        // could not hold it.
        if (!isStorableTypeName(h.name))
            continue;
        const CacheDBLineEntry& line = cacheDBLines[h.line];
        auto entry = std::find_if(cacheIndexLines.begin(), cacheIndexLines.end(),
                                  [&](const RecordTypeEntry& e) { return e.getName() == h.name; });
        // A type that only cache.db names is added with its highest number as counter, so the next
        // number given is one above it.
        if (entry == cacheIndexLines.end()) {
            wxLogWarning("Record type %s of record %s was missing from %s; registered again", h.name,
                         line.getName(), IndexFileName);
            cacheIndexLines.emplace_back(h.name, h.number);
            indexUpdateRequired = true;
        } else if (entry->getIdx() < h.number) {
            wxLogWarning("The counter of record type %s (%d) was below its record %s; raised", h.name,
                         entry->getIdx(), line.peek(CacheDBLineEntry::Type));
            entry->getIdx() = h.number;
            indexUpdateRequired = true;
        }
    }
}

IncidentCacheReader::~IncidentCacheReader()
{
    // A look-only or read-only reader never writes from here.
    if (mb_readOnly || m_lookOnly || !hasUnwrittenChanges())
        return;
    // Left unwritten: repairs found on reading (a counter raised, a type
    // registered again), or changes made without writing them. They are
    // written under the folder's lock, and only over the files they were
    // made on: when another program has replaced a file since, both are read
    // again (keeping its change, and finding the repairs again) instead.
    WorkFolderLock lock(m_folder, 1000);
    // The lock waits at most 1000 ms here; without it nothing is written, and reconcile finds any
    // repairs again on the next read.
    if (!lock.held())
        return; // a repair is found again on the next reading
    // Differing stamps mean another program replaced a file. reload rebuilds memory from the new
    // files, and the destructor returns when that fails or leaves nothing to write.
    if (!(FileStamp::of(path(IndexFileName)) == m_indexStamp && FileStamp::of(path(DBFileName)) == m_dbStamp)) {
        if (!reload() || !hasUnwrittenChanges())
            return;
    }
    flushToFiles();
}

IncidentCacheReader::FileStamp IncidentCacheReader::FileStamp::of(const wxString& path)
{
    FileStamp stamp;
    struct stat info;
    // A failed stat, for instance on a missing file, leaves every field zero and exists false, so
    // two missing files compare equal.
    if (::stat(path.fn_str(), &info) == 0) {
        stamp.exists = true;
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        stamp.size = info.st_size;
        stamp.modifiedSec = info.st_mtim.tv_sec;
        stamp.modifiedNsec = info.st_mtim.tv_nsec;
    }
    return stamp;
}

bool IncidentCacheReader::FileStamp::operator==(const FileStamp& other) const
{
    // Device and inode change when a file is replaced by a rename; size and the nanosecond
    // modification time change when it is rewritten in place.
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modifiedSec == other.modifiedSec && modifiedNsec == other.modifiedNsec;
}

void IncidentCacheReader::noteStamps()
{
    m_indexStamp = FileStamp::of(path(IndexFileName));
    m_dbStamp = FileStamp::of(path(DBFileName));
}

wxString IncidentCacheReader::defaultTypeName()
{
    return wxGetTranslation(wxTRANSLATE("Subject"));
}

wxString IncidentCacheReader::readOnlyMessage() const
{
    if (!mb_readOnly)
        return wxString();
    // The unreadable paths are listed one per line inside the translated text.
    return wxString::Format(wxGetTranslation(ReadOnlyText), wxJoin(m_unreadableFiles, '\n', '\0'));
}

wxString IncidentCacheReader::path(const wxString& fileName) const
{
    // An empty folder means the working directory, so the bare name serves as a relative path.
    if (m_folder.empty())
        return fileName;
    wxFileName name(m_folder, fileName);
    return name.GetFullPath();
}

int IncidentCacheReader::readFile(const wxString& fileName, std::string& bytes)
{
    const FileState state = readBytes(path(fileName), bytes);
    // Being set during load, the flag makes every later write refuse; the absolute path is kept
    // for readOnlyMessage.
    if (state == FILE_UNREADABLE) {
        mb_readOnly = true;
        wxFileName full(path(fileName));
        full.MakeAbsolute();
        m_unreadableFiles.Add(full.GetFullPath());
    }
    return state;
}

void IncidentCacheReader::readIndex(int state, const std::string& bytes)
{
    if (state == FILE_READ) {
        // Pairs of a name word and a number word; the file is read as UTF-8
        // unless a word of it, a number word too, is not (see StoredText).
        WordReader words(bytes, " \t\"\r\n");
        bool latin1 = false;
        Word name, number;
        while (words.next(name)) {
            // A last name word without a number word still becomes a type with counter 0.
            const bool hasNumber = words.next(number);
            // The first word that is not UTF-8 restarts the whole file as ISO 8859-1: the entries
            // so far are dropped and the words read again. latin1 stays set, so the check is not
            // repeated.
            if (!latin1 && (!StoredText::IsUtf8(name.data, name.length) ||
                            (hasNumber && !StoredText::IsUtf8(number.data, number.length)))) {
                latin1 = true;
                cacheIndexLines.clear();
                words.rewind();
                continue;
            }
            cacheIndexLines.emplace_back(StoredText::Decode(name.data, name.length, latin1),
                                         hasNumber ? readCounter(number) : 0);
        }
        return;
    }
    // Missing, or unreadable: the default type serves in memory, but only a
    // missing file is created, and only when nothing is read-only.
    cacheIndexLines.emplace_back(defaultTypeName(), 0);
    // Only a missing index is created, and only when cache.db was readable and the reader may
    // write; an unreadable index is left as it is.
    if (state == FILE_MISSING && !mb_readOnly && !m_lookOnly) {
        if (writeFile(path(IndexFileName), defaultTypeName() + "\t0"))
            m_indexStamp = FileStamp::of(path(IndexFileName)); // holds what is in memory
        else
            wxLogError("Could not create %s", path(IndexFileName));
    }
}

void IncidentCacheReader::readDB(int state, const std::string& bytes)
{
    // A look-only reader with no cache.db has no records and creates nothing.
    if (state == FILE_MISSING && m_lookOnly)
        return;
    // A missing cache.db is created empty and leaves no lines in memory.
    if (state == FILE_MISSING && !mb_readOnly) {
        wxLogMessage("Creating the empty record list %s", path(DBFileName));
        if (writeFile(path(DBFileName), wxString()))
            m_dbStamp = FileStamp::of(path(DBFileName));
        else
            wxLogError("Could not create %s", path(DBFileName));
        return;
    }
    // An unreadable cache.db gives no records.
    if (state != FILE_READ)
        return;
    // Groups of eight words, each with its quotes trimmed; a short last group
    // gets empty fields, and a group without a record name is dropped. The
    // file is read as UTF-8 unless a word of it is not (see StoredText).
    WordReader words(bytes, "\t\r\n");
    bool latin1 = false;
    // Reserves one entry per line end plus one, the record count of a file holding one record per
    // line.
    cacheDBLines.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    Word field[FieldsPerRecord];
    for (;;) {
        size_t count = 0;
        // Line ends separate words just as TABs do, so a group is eight words wherever lines
        // break: a line with seven fields takes its eighth from the next line.
        while (count < FieldsPerRecord && words.next(field[count])) {
            field[count] = trimmed(field[count]);
            ++count;
        }
        if (count == 0)
            break;
        bool valid = true;
        // Checked only until latin1 is set; one field that is not UTF-8 restarts the whole file as
        // ISO 8859-1, as readIndex does.
        for (size_t k = 0; k < count && valid && !latin1; ++k)
            valid = StoredText::IsUtf8(field[k].data, field[k].length);
        if (!valid) {
            latin1 = true;
            cacheDBLines.clear();
            words.rewind();
            continue;
        }
        // A group whose record name is empty after trimming is dropped, and the next group starts
        // at the next word.
        if (field[0].length == 0)
            continue;
        // Fields 1 to 7 are kept as one byte string with their end offsets; an absent field ends
        // where the previous one did, so it is empty. For example, the fields ab and c give ends
        // 2, 3, 3, 3, 3, 3, 3.
        std::string rest;
        uint32_t ends[FieldsPerRecord - 1];
        for (size_t k = 1; k < FieldsPerRecord; ++k) {
            if (k < count)
                rest.append(field[k].data, field[k].length);
            ends[k - 1] = static_cast<uint32_t>(rest.size());
        }
        wxString name = StoredText::Decode(field[0].data, field[0].length, latin1);
        // Only the name is decoded now; the other bytes are stored with the latin1 flag that says
        // how to decode them.
        cacheDBLines.emplace_back(name, std::move(rest), ends, latin1);
    }
}

bool IncidentCacheReader::refuseWhenReadOnly(const char* what) const
{
    if (mb_readOnly || m_lookOnly)
        wxLogWarning("Record cache is read-only: %s refused", what);
    // A look-only reader refuses every change just like a read-only one.
    return mb_readOnly || m_lookOnly;
}

wxArrayString IncidentCacheReader::getRecordTypeOptions() const
{
    std::vector<wxString> names;
    for (const RecordTypeEntry& entry : cacheIndexLines)
        names.push_back(entry.getName());
    // Ordered by wxString::compare, so by character code rather than by language rules.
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
        // A counter at MaxTypeNumber gives an empty string, so no five-digit number is ever
        // formed.
        if (entry.getName() == type)
            return entry.getIdx() >= MaxTypeNumber ? wxString() : type + entry.nextNumber();
    }
    return wxString();
}

bool IncidentCacheReader::isTypeFull(const wxString& type) const
{
    for (const RecordTypeEntry& entry : cacheIndexLines) {
        if (entry.getName() == type)
            return entry.getIdx() >= MaxTypeNumber;
    }
    return false;
}

bool IncidentCacheReader::isStorableTypeName(const wxString& name)
{
    static const wxString unstorable(L" \t\"\r\n");
    // A space is forbidden because the index is split into words at spaces as well as TABs.
    return !name.empty() && name.find_first_of(unstorable) == wxString::npos;
}

bool IncidentCacheReader::addNewRecordTypeName(const wxString& name)
{
    if (refuseWhenReadOnly("new record type"))
        return false;
    if (!isStorableTypeName(name)) {
        wxLogWarning("Record type name \"%s\" cannot be stored", name);
        return false;
    }
    for (const RecordTypeEntry& entry : cacheIndexLines) {
        // A name that is already registered returns false without changing anything.
        if (entry.getName() == name)
            return false;
    }
    cacheIndexLines.emplace_back(name, 0);
    indexUpdateRequired = true;
    return true;
}

int IncidentCacheReader::addRecord(const CacheDBLineEntry& line)
{
    if (refuseWhenReadOnly("new record"))
        return ADD_READ_ONLY;
    if (line.getName().empty() || line.hasUnstorableText()) {
        wxLogWarning("Record \"%s\" refused: a field holds a TAB, a double quote or a line end", line.getName());
        return ADD_UNSTORABLE_TEXT;
    }
    // Checks run in order: read-only, unstorable fields, a type with a name, a storable name, then
    // the registered type's counter.
    const wxString& type = line.getRecType();
    const wxString name = typeNameOf(type);
    if (name.empty())
        return ADD_NOT_NEXT_NUMBER;
    if (!isStorableTypeName(name))
        return ADD_UNSTORABLE_TEXT;
    for (RecordTypeEntry& entry : cacheIndexLines) {
        if (entry.getName() != name)
            continue;
        if (entry.getIdx() >= MaxTypeNumber) {
            wxLogWarning("Record \"%s\" refused: record type %s has given its last number", line.getName(), name);
            return ADD_TYPE_FULL;
        }
        // The line must carry exactly the next number: with a counter of 3, Subject0004 is
        // accepted and Subject0005 gives ADD_NOT_NEXT_NUMBER.
        if (type != name + entry.nextNumber())
            return ADD_NOT_NEXT_NUMBER;
        // The counter and the line change together and both files are flagged, so one flush writes
        // both.
        entry.incr();
        cacheDBLines.push_back(line);
        cacheDBUpdateRequired = true;
        indexUpdateRequired = true;
        return ADD_OK;
    }
    // No type starts at 0: Subject10000, a number past the last, would
    // otherwise register a stray type "Subject1".
    if (typeNumberOf(type) <= 0)
        return ADD_NOT_NEXT_NUMBER;
    // Only the type is registered, at counter 0; the line is left out, which ADD_TYPE_REGISTERED
    // tells the caller.
    addNewRecordTypeName(name);
    return ADD_TYPE_REGISTERED;
}

wxString IncidentCacheReader::restoreRecord(const CacheDBLineEntry& line)
{
    if (refuseWhenReadOnly("restoring a record") || line.getName().empty() || line.hasUnstorableText())
        return wxString();
    const wxString& type = line.getRecType();
    const wxString name = typeNameOf(type);
    // -1 for a type without four final digits, and 0 for number 0000; neither is kept, and both
    // lead to renumbering below.
    const int number = typeNumberOf(type);
    if (!isStorableTypeName(name))
        return wxString();
    auto entry = std::find_if(cacheIndexLines.begin(), cacheIndexLines.end(),
                              [&](const RecordTypeEntry& e) { return e.getName() == name; });
    if (entry == cacheIndexLines.end()) {
        cacheIndexLines.emplace_back(name, 0);
        indexUpdateRequired = true;
        entry = cacheIndexLines.end() - 1;
    }
    // Whether a listed record already carries this exact type value, number included.
    const bool taken = std::any_of(cacheDBLines.begin(), cacheDBLines.end(),
                                   [&](const CacheDBLineEntry& other) {
                                       return other.peek(CacheDBLineEntry::Type) == type;
                                   });
    // A record keeps its own number when that number is free; the counter is raised to it if lower
    // but never lowered.
    if (number > 0 && !taken) {
        if (entry->getIdx() < number) {
            entry->getIdx() = number;
            indexUpdateRequired = true;
        }
        cacheDBLines.push_back(line);
        cacheDBUpdateRequired = true;
        return type;
    }
    // Otherwise the record takes the type's next number; a full type gives an empty string, and
    // nothing is added.
    const wxString next = getNextTypeNumber(name);
    if (next.empty())
        return wxString();
    const CacheDBLineEntry renumbered(line.getName(), next, line.getDate(), line.getSurname(), line.getForename(),
                                      line.getDOB(), line.getID(), line.getBatSerNo());
    // addRecord checks the next number again and raises the counter; any other result counts as
    // not added.
    return addRecord(renumbered) == ADD_OK ? next : wxString();
}

bool IncidentCacheReader::deleteEntry(const wxString& recordName)
{
    if (refuseWhenReadOnly("deleting a record"))
        return false;
    const int index = indexOf(recordName);
    if (index < 0)
        return false;
    // The type name is taken before the erase, which destroys the entry it comes from.
    const wxString name = typeNameOf(cacheDBLines[index].getRecType());
    cacheDBLines.erase(cacheDBLines.begin() + index);
    cacheDBUpdateRequired = true;
    // Any remaining record of the type keeps the type in the index.
    for (const CacheDBLineEntry& line : cacheDBLines) {
        if (typeNameOf(line.peek(CacheDBLineEntry::Type)) == name)
            return true;
    }
    for (size_t i = 0; i < cacheIndexLines.size(); ++i) {
        if (cacheIndexLines[i].getName() != name)
            continue;
        cacheIndexLines.erase(cacheIndexLines.begin() + i);
        // The default type is removed and added again at counter 0, so it remains but moves to the
        // end of the index.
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
    // Text is written as UTF-8, whatever encoding the file was read in.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return AtomicFile::WriteWhole(path, utf8.data(), utf8.length());
}

int IncidentCacheReader::flushToFiles()
{
    if (refuseWhenReadOnly("writing"))
        return -1;
    bool ok = true;
    // Only flagged files are rewritten, the index before cache.db; each write is judged on its
    // own.
    if (indexUpdateRequired) {
        wxString text;
        for (const RecordTypeEntry& entry : cacheIndexLines)
            text += entry.getLineString();
        if (writeFile(path(IndexFileName), text)) {
            indexUpdateRequired = false;
            // The fresh stamp marks the file as this reader's own, so the destructor does not take
            // it as replaced.
            m_indexStamp = FileStamp::of(path(IndexFileName));
        } else {
            wxLogError("Could not write %s", path(IndexFileName));
            ok = false;
        }
    }
    // A failed write keeps its flag, so the next flush tries again, while the index's result
    // stands.
    if (cacheDBUpdateRequired) {
        std::string text;
        for (const CacheDBLineEntry& line : cacheDBLines)
            line.appendLineUtf8(text);
        if (AtomicFile::WriteWhole(path(DBFileName), text.data(), text.size())) {
            cacheDBUpdateRequired = false;
            m_dbStamp = FileStamp::of(path(DBFileName));
        } else {
            wxLogError("Could not write %s", path(DBFileName));
            ok = false;
        }
    }
    return ok ? 1 : -1;
}

wxString& IncidentCacheReader::trimQuotes(wxString& text)
{
    // The last quote goes first, so a lone double quote becomes empty after one removal.
    if (!text.empty() && text.Last() == '"')
        text.RemoveLast();
    if (!text.empty() && text[0] == '"')
        text.Remove(0, 1);
    return text;
}
