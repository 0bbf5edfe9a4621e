/*
 * Decodes whole event sectors into records appended to a list and searches such a list by code.
 * The checked overload validates the sector's bounds and then hands over to the unchecked one.
 */
#include "SectorParser.h"

#include "ByteOrder.h"

void SectorParser::parseSector(ArrayOfSectorEvents& list, const unsigned char* sector)
{
    // Always appends exactly 50 records, erased slots included, from bytes 10 to 509 of the
    // sector.
    for (size_t i = 0; i < EVENTS_PER_SECTOR; ++i)
        list.emplace_back(sector + FIRST_RECORD_OFFSET + i * SectorEvent::RECORD_SIZE);
}

bool SectorParser::parseSector(ArrayOfSectorEvents& list, const unsigned char* buffer, size_t size,
                               size_t offset)
{
    // Bounds are checked before anything is appended, so a failure leaves the list unchanged.
    if (buffer == nullptr || !ByteOrder::fits(size, offset, SECTOR_SIZE))
        return false;
    parseSector(list, buffer + offset);
    return true;
}

int SectorParser::searchForEvent(const ArrayOfSectorEvents& list, int code, int from, int to)
{
    if (from < 0)
        from = 0;
    const int count = static_cast<int>(list.size());
    if (to > count)
        to = count;
    // When from is not below to after clamping, the loop is empty and the result is -1.
    for (int p = from; p < to; ++p)
        if (list[p].getCode() == code)
            return p;
    return -1;
}
