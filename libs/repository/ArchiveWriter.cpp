/*
 * Wraps a ZIP output stream around a memory stream. add() writes one entry at a time, and finish()
 * closes the stream; only after that do data() and size() give the complete archive.
 */
#include "ArchiveWriter.h"

#include <wx/datetime.h>
#include <wx/mstream.h>
#include <wx/zipstrm.h>

ArchiveWriter::ArchiveWriter()
    : m_memory(std::make_unique<wxMemoryOutputStream>()),
      m_zip(std::make_unique<wxZipOutputStream>(*m_memory, -1, wxConvUTF8))
{
}

ArchiveWriter::~ArchiveWriter()
{
    m_zip.reset(); // closes into memory, which cannot fail
}

bool ArchiveWriter::add(const wxString& name, const void* data, size_t size)
{
    // Once any step fails, m_ok stays false, and every later add() and finish() reports failure.
    if (!m_ok || !m_zip)
        return false;
    m_ok = m_zip->PutNextEntry(name, wxDateTime::Now());
    if (m_ok && size > 0)
        m_ok = m_zip->Write(data, size).LastWrite() == size;
    m_ok = m_ok && m_zip->CloseEntry();
    return m_ok;
}

bool ArchiveWriter::finish()
{
    if (!m_zip)
        return m_ok;
    m_ok = m_zip->Close() && m_ok;
    m_zip.reset();
    return m_ok;
}

const void* ArchiveWriter::data() const
{
    return m_memory->GetOutputStreamBuffer()->GetBufferStart();
}

size_t ArchiveWriter::size() const
{
    return static_cast<size_t>(m_memory->GetLength());
}
