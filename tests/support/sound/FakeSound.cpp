/*
 * Turns sound-library calls into entries in a test's list of calls. The installed table leads each
 * ordinal to its own instantiation of record, which either forwards the call or lets written play
 * the library's part, then appends a Call and runs the test's hook. All entries share the one
 * pointer that install sets, so install has to come before any entry runs.
 */
#include "tests/support/sound/FakeSound.h"

#include <cstdio>
#include <cstring>

namespace fakesound {

namespace {

using enum SoundOrdinal;

// Not owned: the installed library must outlive every call made through the table.
FakeLibrary* fake = nullptr;

void store(SoundWord address, SoundWord value) {
    std::memcpy(reinterpret_cast<void*>(address), &value, sizeof value);
}

SoundWord load(SoundWord address) {
    SoundWord value = 0;
    std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof value);
    return value;
}

// Two lower-case digits a byte, separated by spaces: bytes 1 and 255 give "01 ff".
std::string hexBytes(SoundWord address, int count) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(address);
    std::string out;
    for (int i = 0; i < count; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        out += (i ? " " : "") + std::string(pair);
    }
    return out;
}

void runHook(const SoundOrdinal ordinal) {
    if (const auto hook = fake->hooks.find(ordinal); hook != fake->hooks.end() && hook->second) {
        hook->second();
    }
}

Call written(const SoundOrdinal ordinal, const SoundWord a, const SoundWord b, const SoundWord c) {
    switch (ordinal) {
        case openOutput:
            return calledWith(ordinal, hexBytes(a, 8));
        case loadModule:
            // With storesModuleRecord off, the caller's variable stays untouched and the Call
            // holds 0 for it.
            if (fake->storesModuleRecord) {
                store(b, fake->recordAddress());
            }
            return {ordinal, reinterpret_cast<const char*>(a), 0,
                    fake->storesModuleRecord ? fake->recordAddress() : 0, c};
        case loadSample:
            store(b, fake->nextSample);
            // Counts up only after the store, so the caller and the Call get the same handle:
            // 0x5A01 first, then 0x5A02.
            return {ordinal, reinterpret_cast<const char*>(a), 0, fake->nextSample++, c};
        case createVoice:
            store(a, fake->nextVoice);
            return called(ordinal, fake->nextVoice++);
        default:
            return called(ordinal, a, b, c);
    }
}

// The ordinal is a template parameter because an entry receives only the three words and could not
// tell otherwise which one was called.
template <SoundOrdinal Ordinal>
SoundWord record(SoundWord a, SoundWord b, SoundWord c) {
    SoundWord result = 0;
    if (fake->forwardsToRealLibrary) {
        // Has to run before the Call is built: load(b) reads what this call stored there.
        result = soundLibraryTable().at(Ordinal)(a, b, c);
        Call call = called(Ordinal, a, b, c);
        if (Ordinal == loadModule) {
            call = calledWith(Ordinal, reinterpret_cast<const char*>(a), 0, load(b));
        }
        fake->calls.push_back(call);
    } else {
        fake->calls.push_back(written(Ordinal, a, b, c));
    }
    runHook(Ordinal);
    return result;
}

const SoundTable recordingTable = {
    {initialise, record<initialise>},           {openOutput, record<openOutput>},
    {loadModule, record<loadModule>},           {loadSample, record<loadSample>},
    {openVoices, record<openVoices>},           {createVoice, record<createVoice>},
    {playModule, record<playModule>},           {setMusicLevel, record<setMusicLevel>},
    {playOnVoice, record<playOnVoice>},         {setVoiceVolume, record<setVoiceVolume>},
    {setVoicePanning, record<setVoicePanning>}, {stopVoice, record<stopVoice>},
    {destroyVoice, record<destroyVoice>},       {stopModule, record<stopModule>},
    {closeVoices, record<closeVoices>},         {freeSample, record<freeSample>},
    {freeModule, record<freeModule>},           {closeOutput, record<closeOutput>},
};

}  // namespace

void PrintTo(const Call& call, std::ostream* out) {
    *out << "{" << static_cast<int>(call.ordinal) << " '" << call.text << "' " << call.a << " "
         << call.b << " " << call.c << "}";
}

Call called(SoundOrdinal ordinal, SoundWord a, SoundWord b, SoundWord c) {
    return {ordinal, "", a, b, c};
}

// Leaves c at 0, and equality compares c too, so a load expected with a nonzero c needs a Call
// written out in full.
Call calledWith(SoundOrdinal ordinal, const std::string& text, SoundWord a, SoundWord b) {
    return {ordinal, text, a, b, 0};
}

void FakeLibrary::setModuleVoiceCount(const std::uint16_t count) {
    std::memcpy(&moduleRecord[38], &count, sizeof count);
}

// Points into this object, so a copy of the library has a different address.
SoundWord FakeLibrary::recordAddress() const {
    return reinterpret_cast<SoundWord>(moduleRecord.data());
}

void install(FakeLibrary& library) {
    fake = &library;
    installSoundTable(recordingTable);
}

SoundEntry recorder(const SoundOrdinal ordinal) {
    return recordingTable.at(ordinal);
}

}  // namespace fakesound
