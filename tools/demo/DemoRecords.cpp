#include "DemoRecords.h"

#include "CacheDBLineEntry.h"
#include "Incident.h"
#include "IncidentCacheReader.h"
#include "IncidentItem.h"
#include "KVLPAD.h"
#include "PADController.h"
#include "PadSimServer.h"
#include "VeyEventConfig.h"
#include "WFDBWrapper.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/utils.h>

const DemoRecords::Seed DemoRecords::SEEDS[3] = {
    {0, "", "Doe", "Jane", "14/07/1958", "DEMO-0001"},
    {1, "", "Roe", "Richard", "03/11/1949", "DEMO-0002"},
    {2, "DeviceCheck", "", "", "", ""},
};

namespace {

bool present(const char* name)
{
    struct stat st;
    return ::lstat(name, &st) == 0;
}

// A private folder for the emulator's socket, removed with its content.
class SocketFolder {
public:
    SocketFolder()
    {
        char pattern[] = "/tmp/corda-demo-XXXXXX";
        if (::mkdtemp(pattern))
            m_path = pattern;
    }
    ~SocketFolder()
    {
        if (!m_path.empty())
            wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace

bool DemoRecords::repositoryExists()
{
    return present(WFDBWrapper::REPOSITORY.utf8_str()) || present("cache.db") || present("cache.index");
}

wxString DemoRecords::dateText(const wxString& recordName)
{
    wxDateTime start;
    wxString::const_iterator end;
    if (recordName.length() < 12 || !start.ParseFormat(recordName.Right(12), "%d%m%y%H%M%S", &end))
        return wxString();
    start.MakeFromUTC();
    return start.Format("%d %b %Y ") + start.Format("%X") + start.Format(" %Z");
}

DemoRecords::Result DemoRecords::seed(const wxString& catalogue, wxString& message)
{
    if (repositoryExists()) {
        message = "The working directory has saved records already; nothing was added.";
        return EXISTING;
    }
    VeyEventConfig codes(catalogue);
    if (!codes.didInitialise() || !codes.hasEventEntries()) {
        message = "Cannot read the event catalogue " + catalogue;
        return FAILED;
    }

    SocketFolder folder;
    if (folder.path().empty()) {
        message = "Cannot create a folder for the demo PAD's socket";
        return FAILED;
    }
    const std::string socket = folder.path() + "/pad.sock";
    PadSimOptions options;
    options.demo = true;
    options.cataloguePath = std::string(catalogue.utf8_str());
    PadSimServer pad(socket, options);
    if (!pad.start()) {
        message = "Cannot start the demo PAD: " + wxString::FromUTF8(pad.lastError().c_str());
        return FAILED;
    }
    wxString previousLink;
    const bool hadLink = wxGetEnv("CORDA_PAD_LINK", &previousLink);
    wxSetEnv("CORDA_PAD_LINK", "unix:" + wxString::FromUTF8(socket.c_str()));

    Result result = FAILED;
    {
        KVLPAD link(0);
        PADController extractor(&link, codes);
        if (!link.didInitialise() || extractor.fillIncidentList() < 0) {
            message = "Cannot download the demo PAD's incidents";
        } else {
            IncidentCacheReader cache;
            int saved = 0;
            for (const Seed& s : SEEDS) {
                if (size_t(s.incident) >= extractor.getList().size())
                    break;
                const IncidentItem item = extractor.getList()[size_t(s.incident)];
                const wxString name = item.getSerNumDateTimeRecordName();
                Incident incident(codes, name);
                if (extractor.fillIncident(incident, s.incident) < 0 || incident.saveToRepository(name) < 0)
                    break;
                const wxString type = *s.type ? wxString(s.type) : IncidentCacheReader::defaultTypeName();
                if (cache.getNextTypeNumber(type).empty())
                    cache.addNewRecordTypeName(type);
                const CacheDBLineEntry line(name, cache.getNextTypeNumber(type), dateText(name), s.surname,
                                            s.forename, s.dob, s.id, item.getBatSerNo());
                if (cache.addRecord(line) != IncidentCacheReader::ADD_OK || cache.flushToFiles() < 0)
                    break;
                ++saved;
            }
            if (saved == int(sizeof SEEDS / sizeof SEEDS[0])) {
                message = wxString::Format("Saved %d demo records", saved);
                result = SEEDED;
            } else {
                message = wxString::Format("Saved only %d of the demo records", saved);
            }
        }
    }
    KVLPAD::CleanUp();
    if (hadLink)
        wxSetEnv("CORDA_PAD_LINK", previousLink);
    else
        wxUnsetEnv("CORDA_PAD_LINK");
    return result;
}
