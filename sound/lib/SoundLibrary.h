#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

// Our sound library, on SDL2_mixer. A program reaches it only by ordinal, through the table
// below, as it would import a closed library: every entry takes up to three machine words
// (numbers, addresses, handles; unused ones are 0) and returns 0 on success, 1 on failure.
//
//   100 ()                        initialise
//   106 (device record*)          open the output; the record is 8 bytes, little-endian:
//                                 u32 device selector (65535 = the default device),
//                                 u16 format flags (bit 0: 16-bit, bit 8: stereo), u16 rate in Hz
//   142 (file, ModuleRecord**, 0) load a music module (XM); always stores a record, one with
//                                 channel count 0 when the file cannot be played
//   144 (file, handle*, 0)        load a WAV sample; stores its handle, 0 when it cannot be loaded
//   109 (count)                   open that many voices (mixer channels)
//   118 (handle*)                 create a voice on the lowest free channel; stores its handle
//   133 (ModuleRecord*)           play the module, looping, from its start
//   137 (level)                   music volume in sixteenths of full (8 = half)
//   120 (voice, sample)           play the sample on the voice, cutting off what it still plays
//   126 (voice, volume)           voice volume, 0 to 64 (64 = full)
//   127 (voice, panning)          voice panning, 0 (left) to 255 (right), 128 the centre
//   123 (voice)                   stop the voice
//   119 (voice)                   destroy the voice
//   134 ()                        stop the module
//   110 ()                        close the voices
//   145 (sample)                  free the sample
//   143 (ModuleRecord*)           free the module
//   107 ()                        close the output and the library
//
// Nothing here stops the program: with no sound device it plays through SDL's dummy driver
// and prints one line saying so; a bad file silences only that sound, and one that is there
// but cannot be used prints one line when it is loaded, naming it and saying why (a missing
// file says nothing); a call with a handle that failed, was freed or was never made does
// nothing.

using SoundWord = std::uintptr_t;
using SoundEntry = SoundWord (*)(SoundWord, SoundWord, SoundWord);
using SoundTable = std::map<int, SoundEntry>;  // ordinal → entry

// The table of this library's entries.
const SoundTable& soundLibraryTable();

// What a module load hands back. The first 38 bytes are the XM header's own (its id text,
// module name and end-of-text mark), so the channel count sits where a caller expects it.
struct ModuleRecord {
    char idText[17] = {};
    char moduleName[20] = {};
    char endOfText = 0;
    std::uint16_t channelCount = 0;  // the module's channels; 0 when the module cannot play
    std::uint16_t patternCount = 0;
    std::uint16_t instrumentCount = 0;
};
static_assert(offsetof(ModuleRecord, channelCount) == 38);
