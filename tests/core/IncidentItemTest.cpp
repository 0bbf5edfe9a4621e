#include "IncidentItem.h"
#include "ScopedTimeZone.h"
#include "UtcTime.h"

#include <gtest/gtest.h>

TEST(IncidentItem, Defaults)
{
    const IncidentItem pad(3, 0, -1);
    EXPECT_TRUE(pad.isPADIncident());
    EXPECT_TRUE(pad.isIcgIncident());
    EXPECT_FALSE(pad.isPDUIncident());
    EXPECT_EQ(pad.getSerNo(), "Unknown");
    EXPECT_EQ(pad.getBatSerNo(), "N/A");
    EXPECT_FALSE(pad.getIncTime().IsValid());
    EXPECT_EQ(pad.getEcgEndSector(), 0);
    EXPECT_FALSE(pad.hasEcg() || pad.hasEvt() || pad.isSpkIncident() || pad.getIsAutoStart());

    const IncidentItem neither(0, 10, 5);
    EXPECT_FALSE(neither.isPADIncident() || neither.isIcgIncident());
}

TEST(IncidentItem, SignalEndAndLength)
{
    enum Kind { Pad, Card, Neither };
    struct Case {
        Kind kind;
        int start, end;
        int expectEnd;
        long long samples; // 256 per sector read, as the extractors read them
        bool hasEcg;
    };
    const Case cases[] = {
        // PAD: the sectors from start to end; an empty or backward range has
        // no signal, but the extractor still reads its first sector.
        {Pad, 128, 130, 130, 3 * 256, true},
        {Pad, 128, 128, 128, 256, false},
        {Pad, 128, 100, 128, 256, false},
        {Pad, 128, 2047, 2047, 1920 * 256, true},
        // Card: the same sectors; one without signal reads none.
        {Card, 10, 19, 19, 10 * 256, true},
        {Card, 10, 10, 10, 256, true},
        {Card, 10, 5, 10, 0, false},
        // Neither: as the card.
        {Neither, 10, 19, 19, 10 * 256, true},
    };
    for (const Case& c : cases) {
        IncidentItem item(0, c.start, c.kind == Pad ? -1 : 0);
        if (c.kind == Card)
            item.setPDUIncident(true);
        item.setEcgEnd(c.end);
        EXPECT_EQ(item.getEcgEndSector(), c.expectEnd) << c.start << "-" << c.end;
        EXPECT_EQ(item.getEcgSamples(), c.samples) << c.start << "-" << c.end;
        EXPECT_EQ(item.hasEcg(), c.hasEcg) << c.start << "-" << c.end;
    }
    // Device sector numbers far apart do not overflow the length.
    IncidentItem wide(0, 0, -1);
    wide.setEcgEnd(2000000000);
    EXPECT_EQ(wide.getEcgSamples(), 2000000001LL * 256);
    // A card incident whose signal end was never read has none.
    IncidentItem card(0, 10, 0);
    card.setPDUIncident(true);
    EXPECT_EQ(card.getEcgSamples(), 0);
}

TEST(IncidentItem, EventAndSpeechEnds)
{
    IncidentItem item(5, 0, 20);
    item.setEvtEnd(9);
    EXPECT_TRUE(item.hasEvt());
    EXPECT_EQ(item.getEvtEndSector(), 9);
    item.setEvtEnd(4);
    EXPECT_FALSE(item.hasEvt());
    EXPECT_EQ(item.getEvtEndSector(), 5);

    struct Case {
        int spkStart, end, expectEnd;
        bool hasSpk;
    };
    const Case speech[] = {
        {20, 30, 30, true},
        {20, 20, 20, false}, // empty
        {20, 10, 20, false}, // backward
        {-1, 30, -1, false}, // a PAD incident has no speech
    };
    for (const Case& c : speech) {
        IncidentItem s(0, 0, c.spkStart);
        s.setSpkEnd(c.end);
        EXPECT_EQ(s.getSpkEndSector(), c.expectEnd) << c.spkStart << "-" << c.end;
        EXPECT_EQ(s.isSpkIncident(), c.hasSpk) << c.spkStart << "-" << c.end;
    }
}

TEST(IncidentItem, RecordName)
{
    const wxDateTime t = UtcTime::FromFields(2015, 3, 12, 9, 30, 5);
    IncidentItem pad(0, 128, -1);
    pad.setSerNo("12345678");
    pad.setIncTime(t);
    EXPECT_EQ(pad.getSerNumDateTimeRecordName(), "PAD12345678120315093005");

    IncidentItem card(0, 10, 0);
    card.setPDUIncident(true);
    card.setSerNo("42");
    card.setIncTime(t);
    EXPECT_EQ(card.getSerNumDateTimeRecordName(), "PDU42120315093005");

    IncidentItem plain(0, 10, 0);
    plain.setIncTime(t);
    EXPECT_EQ(plain.getSerNumDateTimeRecordName(), "Unknown120315093005");

    // Without a valid time the name has no date part.
    const IncidentItem undated(0, 128, -1);
    EXPECT_EQ(undated.getSerNumDateTimeRecordName(), "PADUnknown");
}

// The record name holds the UTC fields of the start, whatever the local zone
// makes of that instant (a start at 02:30 UTC on 31 March 2024 is 04:30 in
// Berlin; 02:30 there never happened that night).
TEST(IncidentItem, RecordNameKeepsTheUtcFields)
{
    struct Case {
        int year, month, day, hour, minute, second;
        const char* name;
    };
    const Case cases[] = {
        {2024, 3, 31, 2, 30, 0, "PAD1310324023000"},
        {2024, 10, 27, 1, 30, 0, "PAD1271024013000"},
        {2024, 10, 27, 2, 30, 59, "PAD1271024023059"},
        {2099, 12, 31, 23, 59, 59, "PAD1311299235959"},
    };
    for (const char* tz : {ScopedTimeZone::Berlin, "UTC0", "EST5EDT,M3.2.0,M11.1.0"}) {
        ScopedTimeZone zone(tz);
        for (const Case& c : cases) {
            IncidentItem pad(0, 128, -1);
            pad.setSerNo("1");
            pad.setIncTime(UtcTime::FromFields(c.year, c.month, c.day, c.hour, c.minute, c.second));
            EXPECT_EQ(pad.getSerNumDateTimeRecordName(), c.name) << tz;
        }
    }
    // Fields that are no date give no time.
    EXPECT_FALSE(UtcTime::FromFields(2024, 2, 30, 0, 0, 0).IsValid());
    EXPECT_FALSE(UtcTime::FromFields(2024, 13, 1, 0, 0, 0).IsValid());
    EXPECT_FALSE(UtcTime::FromFields(2024, 1, 1, 24, 0, 0).IsValid());
    EXPECT_TRUE(UtcTime::FromFields(2024, 2, 29, 23, 59, 59).IsValid());
}
