#pragma once
// File modes in tests of what the program creates for the user.

#include <sys/stat.h>

#include <wx/string.h>

// The permission bits of path itself (a link is not followed); 0 when absent.
inline mode_t ModeOf(const wxString& path)
{
    struct stat st;
    return ::lstat(path.fn_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A permissive umask for the object's lifetime, as some desktops set it.
class PermissiveUmask {
public:
    PermissiveUmask() : m_old(::umask(0)) {}
    ~PermissiveUmask() { ::umask(m_old); }
    PermissiveUmask(const PermissiveUmask&) = delete;
    PermissiveUmask& operator=(const PermissiveUmask&) = delete;

private:
    mode_t m_old;
};
