#pragma once
// Cutting event sectors into raw event records, and finding a record by code.
// Shared by the PAD and memory-card extractors.
//
// Event sector (512 bytes):
//   offset   0, 10 bytes: sector head, not interpreted
//   offset  10, 500 bytes: 50 raw event records of 10 bytes (see SectorEvent)
//   offset 510, 2 bytes: not interpreted

#include <cstddef>

#include "SectorEvent.h"

class SectorParser {
public:
    static constexpr size_t SECTOR_SIZE = 512;
    static constexpr size_t FIRST_RECORD_OFFSET = 10;
    static constexpr size_t EVENTS_PER_SECTOR = 50;

    // Appends the 50 records of the SECTOR_SIZE bytes at sector to list
    // (the list is not cleared first).
    static void parseSector(ArrayOfSectorEvents& list, const unsigned char* sector);
    // Checked form: appends the records of the sector at offset inside a
    // buffer of size bytes; false, leaving list untouched, when the sector
    // does not lie wholly inside the buffer.
    static bool parseSector(ArrayOfSectorEvents& list, const unsigned char* buffer, size_t size,
                            size_t offset);

    // First position p with from <= p < to whose record carries code, or -1.
    // from and to are clamped to the list.
    static int searchForEvent(const ArrayOfSectorEvents& list, int code, int from, int to);
};
