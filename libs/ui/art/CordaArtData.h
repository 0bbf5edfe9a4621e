#pragma once

#include <cstddef>

// The pictures compiled into the program: the SVG sources of art/, turned into
// a table by cmake/CordaArt.cmake at build time. Only CordaArtProvider reads it.
namespace CordaArtData {

struct Entry {
    const char* name; // file name without ".svg"
    const char* svg;  // the whole SVG document, NUL-terminated
    int width;        // natural size in pixels (the <svg> width and height)
    int height;
};

extern const Entry entries[];
extern const std::size_t entryCount;

} // namespace CordaArtData
