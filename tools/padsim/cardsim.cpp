// corda-cardsim: writes the three files of a PDU memory card. See README.md.

#include "CardSynthesizer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <wx/init.h>

namespace {

const char* USAGE =
    "usage: corda-cardsim --dir DIR [options]\n"
    "  --dir DIR               folder to write config.dat, events.dat and data.dat into\n"
    "  --demo                  the demo incidents (the default when no --incident is given)\n"
    "  --incident INCIDENT         repeatable: YYYY-MM-DDTHH:MM:SS[,auto][,failed][,seconds=S][,speech=W]\n"
    "                          [,selftest=N][,prompts=A/B/...][,speech-end=S][,event-gap=N][,signal-gap=N]\n"
    "  --seed N                seed of the synthetic signals (default 1)\n"
    "  --catalogue FILE        veyoptions.conf giving the event codes (default: searched for)\n"
    "  --serial TEXT           device serial, 8 characters (default 31415926)\n"
    "  --pdu-serial TEXT       PDU serial in the identity block (default 12P34567890; \"\" none)\n"
    "  --sw-version A.B.C      software version (default 3.1.4)\n"
    "  --language N            language id 0-99 (default 2)\n"
    "  --volume N              speaker volume byte (default 3)\n"
    "  --metronome N           metronome byte (default 233 = 0xE9)\n"
    "  --cpr-duration N        CPR duration byte (default 120)\n"
    "  --cpr-rate N            CPR rate byte (default 100)\n"
    "  --made YYYY-MM-DD       manufacture date (default 2012-05-20)\n"
    "  --size-mib N            data.dat at least N MiB (zero-filled before the FAT, sparse)\n"
    "  --events-size-mib N     events.dat at least N MiB (zero-filled after its sectors, sparse)\n"
    "  --fault NAME[=N]        fat-overlap=N, duplicate-entry, entry-beyond-files, no-fat-signature,\n"
    "                          events-length=BYTES, data-length=BYTES, config-length=BYTES,\n"
    "                          signal-end=SECTOR, event-end=SECTOR\n";

// Base 10, and the whole text must be a number: empty text, trailing characters and values out of
// range (errno set) all fail. Negative numbers pass; callers check ranges.
bool parseLong(const std::string& text, long long& out)
{
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0' && errno == 0;
}

bool parseIncident(const std::string& text, CardIncidentSpec& c)
{
    size_t start = 0;
    bool firstField = true;
    double seconds = -1;
    // Using <= lets a trailing comma produce a last empty field, which matches no name and fails;
    // setting start past the end ends the loop after the last field.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string field = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
        std::string name = field, value;
        size_t eq = field.find('=');
        if (eq != std::string::npos) {
            name = field.substr(0, eq);
            value = field.substr(eq + 1);
        }
        long long n = 0;
        PadDateTime& t = c.incident.startUtc;
        if (firstField) {
            firstField = false;
            // The first field is always the start time; sscanf ignores any text after the six
            // numbers.
            if (std::sscanf(field.c_str(), "%d-%d-%dT%d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                            &t.second) != 6)
                return false;
        } else if (name == "auto") c.incident.autoStart = true;
        else if (name == "failed") c.incident.selfTestPassed = false;
        else if (name == "seconds") seconds = std::atof(value.c_str());
        else if (name == "speech-end") c.speechEndSeconds = std::atof(value.c_str());
        else if (name == "speech" && parseLong(value, n)) c.speechWord = int(n);
        else if (name == "selftest" && parseLong(value, n)) c.selfTestParam = int(n);
        else if (name == "event-gap" && parseLong(value, n)) c.eventGap = int(n);
        else if (name == "signal-gap" && parseLong(value, n)) c.signalGap = int(n);
        else if (name == "prompts") {
            // "3/7/12" adds 3, 7 and 12; an empty value adds nothing and a trailing slash is
            // accepted, while "3//4" fails on the empty item.
            size_t p = 0;
            while (p < value.size()) {
                size_t slash = value.find('/', p);
                std::string one = value.substr(p, slash == std::string::npos ? std::string::npos : slash - p);
                if (!parseLong(one, n))
                    return false;
                c.prompts.push_back(int(n));
                p = slash == std::string::npos ? value.size() : slash + 1;
            }
        } else
            return false;
    }
    // A positive length, e.g. seconds=30, replaces the script with one 30-second Sinus step;
    // otherwise the default script stays.
    if (seconds > 0)
        c.incident.script = {PadRhythmStep{PadRhythm::Sinus, seconds, 75}};
    return true;
}

bool applyFault(const std::string& option, CardFaults& f)
{
    std::string name = option, value;
    size_t eq = option.find('=');
    if (eq != std::string::npos) {
        name = option.substr(0, eq);
        value = option.substr(eq + 1);
    }
    long long n = 0;
    // Faults taking a number need a non-negative one; a missing value makes them fall to the else
    // and fail, while flag faults ignore any value.
    const bool number = parseLong(value, n) && n >= 0;
    if (name == "fat-overlap" && number) f.fatOverlap = int(n);
    else if (name == "duplicate-entry") f.duplicateEntry = true;
    else if (name == "entry-beyond-files") f.entryBeyondFiles = true;
    else if (name == "no-fat-signature") f.noFatSignature = true;
    else if (name == "events-length" && number) f.eventsLength = n;
    else if (name == "data-length" && number) f.dataLength = n;
    else if (name == "config-length" && number) f.configLength = n;
    else if (name == "signal-end" && number) f.signalEnd = n;
    else if (name == "event-end" && number) f.eventEnd = n;
    else return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    if (!wx.IsOk()) {
        std::cerr << "corda-cardsim: cannot initialise wxWidgets\n";
        return 1;
    }
    std::string dir;
    CardOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Every option except --help and --demo takes the next argument, which the ++i below
        // skips; an option given last with no value fails its hasValue check.
        const bool hasValue = i + 1 < argc;
        const std::string v = hasValue ? argv[i + 1] : std::string();
        long long n = 0;
        // True only for a value that parses whole and lies in [lo, hi]; n then holds it.
        auto number = [&](long long lo, long long hi) { return hasValue && parseLong(v, n) && n >= lo && n <= hi; };
        bool ok = true;
        if (a == "--help" || a == "-h") {
            std::cout << USAGE;
            return 0;
        } else if (a == "--demo") {
            o.demo = true;
            // Skips the ++i, as --demo takes no value.
            continue;
        } else if (a == "--dir" && hasValue) dir = v;
        else if (a == "--incident" && hasValue) {
            CardIncidentSpec c;
            ok = parseIncident(v, c);
            o.incidents.push_back(c);
        } else if (a == "--seed" && number(0, 0xFFFFFFFFLL)) o.seed = uint32_t(n);
        else if (a == "--catalogue" && hasValue) o.cataloguePath = v;
        else if (a == "--serial" && hasValue) o.serial = v;
        else if (a == "--pdu-serial" && hasValue) o.pduSerial = v;
        else if (a == "--sw-version" && hasValue)
            ok = std::sscanf(v.c_str(), "%d.%d.%d", &o.swMajor, &o.swMinor, &o.swRelease) == 3;
        else if (a == "--language" && number(0, 99)) o.language = int(n);
        else if (a == "--volume" && number(0, 255)) o.volume = int(n);
        else if (a == "--metronome" && number(0, 255)) o.metronome = int(n);
        else if (a == "--cpr-duration" && number(0, 255)) o.cprDuration = int(n);
        else if (a == "--cpr-rate" && number(0, 255)) o.cprRate = int(n);
        else if (a == "--made" && hasValue)
            ok = std::sscanf(v.c_str(), "%d-%d-%d", &o.madeYear, &o.madeMonth, &o.madeDay) == 3;
        else if (a == "--size-mib" && number(0, 65536)) o.dataSize = n * 1024 * 1024;
        else if (a == "--events-size-mib" && number(0, 65536)) o.eventsSize = n * 1024 * 1024;
        else if (a == "--fault" && hasValue) ok = applyFault(v, o.faults);
        else ok = false;
        // Exit status 2 marks a usage error, 1 a failure to initialise or to build or write the
        // card.
        if (!ok) {
            std::cerr << "corda-cardsim: bad or incomplete option " << a << "\n" << USAGE;
            return 2;
        }
        ++i;
    }
    if (dir.empty()) {
        std::cerr << "corda-cardsim: no folder (--dir DIR)\n" << USAGE;
        return 2;
    }
    // Without any --incident the demo incidents are used even when --demo was not given.
    if (o.incidents.empty())
        o.demo = true;
    CardSynthesizer card(o);
    std::string error;
    // write runs only when build succeeded, and error then holds the reason from whichever failed.
    if (!card.build(error) || !card.write(dir, error)) {
        std::cerr << "corda-cardsim: " << error << "\n";
        return 1;
    }
    std::cerr << "corda-cardsim: card with " << card.layout().size() << " incidents in " << dir << "\n";
    return 0;
}
