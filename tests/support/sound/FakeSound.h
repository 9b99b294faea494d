#pragma once

// The one fake sound library of the tests: a table for every ordinal the game's sound code
// calls, which writes each call down with its arguments, hands out recognisable handles, and
// runs a hook the test sets on any ordinal. The game reaches it through installSoundTable, so no
// sound device is opened unless a test asks for the real library behind it.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "sound/SoundImports.h"

namespace fakesound {

// One call as the library saw it. Where the game passes an address for the library to fill
// (module, sample or voice), `a` or `b` holds what the fake library stored there; where it
// passes a file name or the device record, `text` holds its contents.
struct Call {
    SoundOrdinal ordinal = SoundOrdinal::initialise;
    std::string text;
    SoundWord a = 0;
    SoundWord b = 0;
    SoundWord c = 0;
    bool operator==(const Call&) const = default;
};

void PrintTo(const Call& call, std::ostream* out);

Call called(SoundOrdinal ordinal, SoundWord a = 0, SoundWord b = 0, SoundWord c = 0);
Call calledWith(SoundOrdinal ordinal, const std::string& text, SoundWord a = 0, SoundWord b = 0);

// The fake library: it hands out samples from 0x5A01 and voices from 0x7001, in the order they
// are asked for, and a module record whose count at byte 38 the test chooses; and it forwards
// to the real library when asked.
struct FakeLibrary {
    std::vector<Call> calls;
    std::array<unsigned char, 64> moduleRecord{};
    bool storesModuleRecord = true;
    bool forwardsToRealLibrary = false;
    SoundWord nextSample = 0x5A01;
    SoundWord nextVoice = 0x7001;
    // Run on every call of its ordinal, after the call is written down.
    std::map<SoundOrdinal, std::function<void()>> hooks;

    void setModuleVoiceCount(std::uint16_t count);
    SoundWord recordAddress() const;  // where the module record the library stores lies
};

// Makes library the fake that the recording entries write to, and installs the table of them
// all; the game's sound code calls nothing else until installLibrarySoundTable.
void install(FakeLibrary& library);

// The recording entry of one ordinal, for a table with only some of them.
SoundEntry recorder(SoundOrdinal ordinal);

}  // namespace fakesound
