#include "CacheDBLineEntry.h"

CacheDBLineEntry::CacheDBLineEntry(const wxString& recName, const wxString& recType, const wxString& date,
                                   const wxString& surname, const wxString& forename, const wxString& dob,
                                   const wxString& id, const wxString& batSerNo)
    : m_rec_name(recName), m_rec_type(recType), m_surname(surname), m_forename(forename), m_dob(dob), m_id(id),
      m_date(date), m_batSerNo(batSerNo)
{
}

CacheDBLineEntry::CacheDBLineEntry(wxString (&fileFields)[8])
{
    wxString* const fields[] = {&m_rec_name, &m_rec_type, &m_surname, &m_forename,
                                &m_dob,      &m_id,       &m_date,    &m_batSerNo};
    for (size_t k = 0; k < 8; ++k)
        fields[k]->swap(fileFields[k]);
}

wxString CacheDBLineEntry::getLineString() const
{
    wxString line = "\"" + m_rec_name;
    for (const wxString* field : {&m_rec_type, &m_surname, &m_forename, &m_dob, &m_id, &m_date, &m_batSerNo})
        line += "\"\t\"" + *field;
    line += "\"\n";
    return line;
}

bool CacheDBLineEntry::hasUnstorableText() const
{
    for (const wxString* field :
         {&m_rec_name, &m_rec_type, &m_surname, &m_forename, &m_dob, &m_id, &m_date, &m_batSerNo}) {
        if (field->find_first_of("\t\"\r\n") != wxString::npos)
            return true;
    }
    return false;
}
