#pragma once
// The largest files a saved record can have, worked out from the longest
// incident the devices can hold. A record R is R.header, R.dat, R.evt and,
// with a recording, R.au (Incident.h). A file larger than these did not come
// from a device, so it is not sent on (a record archive refuses it).
//
// Longest incident:
//   PAD: the whole signal area of a 2 MiB PAD, sectors 256 to 4095
//     (PADController.h): 3,840 sectors of 256 sample pairs, 983,040 samples
//     per signal (96 minutes at 170.66 Hz).
//   PDU: one incident is one power-on, so it lasts at most one battery. The
//     card's battery accounting (FATController::getPercentageUsed) counts
//     5 % of a battery per 2,160 s of recording, a whole battery in 43,200 s
//     (12 hours): 7,372,512 samples per signal.
// R.dat, format 8: one byte per sample, ECG and ICG in turn, so two bytes per
//   sample of the longest incident: 14,745,024 bytes.
// R.header: what a header reader takes at most (WFDBHeader::MAX_SIZE, 64 KiB).
// R.evt: 10 bytes per event record. The event count does not follow from the
//   incident's length, so the bound is what the event file reader takes
//   (Incident::readEventFile: 16 MiB, 1.6 million records).
// R.au: the card numbers the speech sectors with 16 bits (the FAT's speech
//   word), so a recording holds at most 65,536 sectors of 512 one-byte
//   samples (32 MiB, 2 h 16 min at 4096 Hz), after the AU header.

#include "AUWrite.h"
#include "PADController.h"
#include "WFDBHeader.h"

#include <algorithm>
#include <cstdint>

namespace RecordBounds {

constexpr uint64_t SIGNAL_SECTOR_PAIRS = PADController::SECTOR_SIZE / 2;
// A 2 MiB PAD's signal area: its sectors less the 256 event sectors.
constexpr uint64_t PAD_LONGEST_SAMPLES =
    (PADController::IMAGE_SIZE / PADController::SECTOR_SIZE - 256) * SIGNAL_SECTOR_PAIRS;
constexpr uint64_t PDU_BATTERY_SECONDS = 43200;
// 170.66 samples per second, counted in hundredths to stay exact.
constexpr uint64_t PDU_LONGEST_SAMPLES = PDU_BATTERY_SECONDS * 17066 / 100;
constexpr uint64_t LONGEST_SAMPLES = std::max(PAD_LONGEST_SAMPLES, PDU_LONGEST_SAMPLES);

constexpr uint64_t HEADER_FILE = WFDBHeader::MAX_SIZE;
constexpr uint64_t SIGNAL_FILE = 2 * LONGEST_SAMPLES;
constexpr uint64_t EVENT_FILE = uint64_t(16) << 20;
constexpr uint64_t SPEECH_SECTORS = 65536;
constexpr uint64_t AUDIO_FILE = AUWrite::AU_HEADER_SIZE + SPEECH_SECTORS * PADController::SECTOR_SIZE;

static_assert(PAD_LONGEST_SAMPLES == 983040, "3,840 signal sectors of a 2 MiB PAD");
static_assert(SIGNAL_FILE == 14745024, "12 hours of ECG and ICG at 170.66 Hz");

} // namespace RecordBounds
