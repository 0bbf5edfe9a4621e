#pragma once
// One raw event record as the device writes it.
//
// Raw record (10 bytes, big-endian):
//   offset 0, 2 bytes: event code, unsigned
//   offset 2, 4 bytes: parameter, signed
//   offset 6, 4 bytes: time stamp in signal samples (170.66 per second), signed
// Erased memory (all 0xFF) reads as code 65535, parameter -1, time -1.

#include <cstddef>
#include <cstdint>
#include <vector>

class SectorEvent {
public:
    static constexpr size_t RECORD_SIZE = 10;

    SectorEvent(int32_t code, int32_t param, int32_t samps);
    // Decodes RECORD_SIZE bytes at raw.
    explicit SectorEvent(const unsigned char* raw);

    int32_t getCode() const { return m_code; }
    int32_t getParam() const { return m_param; }
    int32_t getSamps() const { return m_samps; }

private:
    int32_t m_code;
    int32_t m_param;
    int32_t m_samps;
};

typedef std::vector<SectorEvent> ArrayOfSectorEvents;
