/*
 * Reads one password line from a given file descriptor, or prompts on the terminal with echo
 * turned off, then decodes it from UTF-8. EchoOff saves the terminal settings on construction and
 * puts them back on destruction, but only if it changed them. Every failure is reported through
 * Cli::Err and makes Read return false.
 */
#include "PadPassword.h"

#include "Cli.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>

#include <wx/translation.h>

namespace PadPassword {

namespace {

// The longest password line read.
const size_t kMaxLine = 1024;

// Reads one line from fd (without its line end); false when nothing could be read.
bool readLine(int fd, std::string& line)
{
    line.clear();
    char c;
    for (;;) {
        // Reading one byte at a time leaves whatever follows the newline unread in a shared
        // descriptor.
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        // At end of input, a last line without a newline still counts; empty input fails.
        if (got <= 0)
            return !line.empty();
        if (c == '\n')
            return true;
        // A line longer than kMaxLine bytes fails rather than being cut short.
        if (line.size() >= kMaxLine)
            return false;
        line += c;
    }
}

// Restores the terminal's echo however the prompt ends.
class EchoOff {
public:
    explicit EchoOff(int fd) : m_fd(fd)
    {
        if (tcgetattr(fd, &m_saved) == 0) {
            termios quiet = m_saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            // Echo is restored only if the change took effect.
            m_changed = tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~EchoOff()
    {
        if (m_changed)
            tcsetattr(m_fd, TCSAFLUSH, &m_saved);
    }

private:
    int m_fd;
    termios m_saved = {};
    bool m_changed = false;
};

} // namespace

bool Read(int fd, wxString& password)
{
    std::string line;
    if (fd >= 0) {
        if (!readLine(fd, line)) {
            Cli::Err(wxString::Format(_("The password could not be read from file descriptor %d."), fd));
            return false;
        }
    } else {
        const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
        if (tty < 0) {
            Cli::Err(_("There is no terminal to ask for the password on: give it with --password-fd."));
            return false;
        }
        const wxScopedCharBuffer prompt = _("Enter current password: ").utf8_str();
        ssize_t ignored = ::write(tty, prompt.data(), prompt.length());
        bool ok;
        {
            EchoOff quiet(tty);
            ok = readLine(tty, line);
        }
        ignored = ::write(tty, "\n", 1);
        (void)ignored;
        ::close(tty);
        if (!ok) {
            Cli::Err(_("No password was given."));
            return false;
        }
    }
    // A CRLF line end is stripped, so "secret\r\n" gives "secret".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    password = wxString::FromUTF8(line.data(), line.size());
    return true;
}

} // namespace PadPassword
