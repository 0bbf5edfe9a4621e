#pragma once
// Files and folders of the user's data, and files read at start-up.
//
// Whatever the program creates for the user (records, the record index, Save
// All archives, downloaded memory images, its settings) is private to that
// user: files FILE_MODE (0600), folders FOLDER_MODE (0700), whatever the
// process umask. AtomicFile creates its files with FILE_MODE.
//
// Files read at start-up are opened only when they are regular files and are
// read only up to a bound, so that a FIFO, a device or a huge file in their
// place can neither hang the start nor exhaust the memory.

#include <cstddef>
#include <string>

#include <wx/string.h>

namespace UserFiles {

constexpr int FILE_MODE = 0600;
constexpr int FOLDER_MODE = 0700;

// Creates the folder, and any missing parent, with FOLDER_MODE. True when it
// is a folder afterwards (an existing folder keeps its mode).
bool MakeFolder(const wxString& path);

// Opens path with the open(2) flags given (O_CREAT creates it with FILE_MODE)
// without ever blocking, and only when it is a regular file. Returns the
// descriptor (blocking mode, close-on-exec) or -1.
int OpenRegular(const wxString& path, int flags);

// Reads at most maxBytes from the start of the regular file at path. False
// when it is missing, not a regular file or unreadable; truncated, when given,
// tells whether the file holds more.
bool ReadRegular(const wxString& path, size_t maxBytes, std::string& bytes, bool* truncated = nullptr);

// True when a new file can be created in folder: a probe file is created and
// removed again.
bool CanCreateFilesIn(const wxString& folder);

// Removes the regular file at path (never a link) unless a live process holds
// an advisory lock (flock) on it: the temporaries and caches a writer keeps
// locked while it lives. True when it was removed.
bool RemoveIfUnlocked(const wxString& path);

} // namespace UserFiles
