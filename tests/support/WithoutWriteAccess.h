#pragma once
// Makes a folder read-only for the process for the lifetime of the object, the
// way it is for a user without write permission. Root may write anywhere, so a
// test run as root acts as the user "nobody" meanwhile (effective user id
// only; it is given back at the end). The folder must be reachable by that
// user: its mode is set to 0555 and put back to 0700 afterwards.

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/string.h>

class WithoutWriteAccess {
public:
    explicit WithoutWriteAccess(const wxString& folder) : m_folder(folder)
    {
        EXPECT_EQ(::chmod(m_folder.fn_str(), 0555), 0);
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            m_dropped = nobody && ::seteuid(nobody->pw_uid) == 0;
            EXPECT_TRUE(m_dropped) << "running as root, the test needs the user nobody";
        }
    }
    ~WithoutWriteAccess()
    {
        if (m_dropped)
            (void)!::seteuid(0);
        ::chmod(m_folder.fn_str(), 0700);
    }
    WithoutWriteAccess(const WithoutWriteAccess&) = delete;
    WithoutWriteAccess& operator=(const WithoutWriteAccess&) = delete;

private:
    wxString m_folder;
    bool m_dropped = false;
};
