/*
 * Turns an XmModule into the bytes of an XM file, appended in file order to one growing string
 * held by Bytes. writeXm puts out the header first, then the patterns, then the instruments, and
 * each instrument carries its sample header and sample data right behind it. The format is
 * positional, so the order of the calls is the layout: moving, adding or dropping one shifts
 * everything after it.
 */
#include "tools/music/XmWriter.h"

#include "sound/lib/LittleEndian.h"

#include <algorithm>

namespace {

constexpr char idText[] = "Extended Module: ";
constexpr int endOfTextMark = 0x1A;
constexpr int formatVersion = 0x0104;
constexpr int orderTableSize = 256;
// Counts the size field itself as well: 4 bytes for it, eight 16-bit values and the 256-byte order
// table, 276 in all.
constexpr int headerSizeAfterItsField = 20 + orderTableSize;
constexpr int patternHeaderSize = 9;
constexpr int instrumentHeaderSize = 263;
constexpr int sampleHeaderSize = 40;
constexpr int envelopePointSlots = 12;
constexpr int notesMapped = 96;
constexpr int linearFrequencies = 1;
constexpr int forwardLoop = 1;
constexpr int sixteenBit = 0x10;
constexpr int envelopeOn = 1;
constexpr int envelopeSustain = 2;

class Bytes {
public:
    // The mask keeps the low byte, which gives negative values their two's complement form: a
    // finetune of -1 is written as 0xFF.
    void u8(int value) { out += char(value & 0xFF); }
    void u16(int value) { littleEndian::append16(out, static_cast<std::uint16_t>(value)); }
    void u32(std::uint32_t value) { littleEndian::append32(out, value); }
    // Appends exactly width bytes: longer text is cut, shorter text is padded, and text that fills
    // the field gets no terminator.
    void text(const std::string& value, std::size_t width, char pad) {
        std::string field = value.substr(0, width);
        field.resize(width, pad);
        out += field;
    }
    void zeros(std::size_t count) { out.append(count, '\0'); }
    std::string out;
};

void writeHeader(Bytes& bytes, const XmModule& module) {
    bytes.out += idText;
    bytes.text(module.name, 20, '\0');
    bytes.u8(endOfTextMark);
    bytes.text(module.trackerName, 20, ' ');
    bytes.u16(formatVersion);
    bytes.u32(headerSizeAfterItsField);
    bytes.u16(int(module.orders.size()));
    bytes.u16(module.restartPosition);
    bytes.u16(module.channels);
    bytes.u16(int(module.patterns.size()));
    bytes.u16(int(module.instruments.size()));
    bytes.u16(linearFrequencies);
    bytes.u16(module.speed);
    bytes.u16(module.bpm);
    // The table takes 256 bytes however short the song is; the order count written above tells a
    // reader where the song ends.
    for (int order = 0; order < orderTableSize; ++order) {
        bytes.u8(order < int(module.orders.size()) ? module.orders[std::size_t(order)] : 0);
    }
}

// Each cell packed: a flag byte with the top bit set says which of its five fields follow.
std::string packPattern(const XmPattern& pattern) {
    Bytes packed;
    for (const XmCell& cell : pattern.cells) {
        const int fields[] = {cell.note, cell.instrument, cell.volume, cell.effect, cell.parameter};
        // Bit n stands for field n. A cell with note 49, instrument 1 and zeros elsewhere becomes
        // 0x83, 49, 1; an empty cell is the single byte 0x80.
        int flags = 0x80;
        for (int field = 0; field < 5; ++field) {
            if (fields[field] != 0) {
                flags |= 1 << field;
            }
        }
        packed.u8(flags);
        for (const int field : fields) {
            if (field != 0) {
                packed.u8(field);
            }
        }
    }
    return packed.out;
}

void writePattern(Bytes& bytes, const XmPattern& pattern) {
    // Packed first because the header, which comes before the data, has to state the packed
    // length.
    const std::string data = packPattern(pattern);
    bytes.u32(patternHeaderSize);
    bytes.u8(0);  // packing type
    bytes.u16(pattern.rows);
    bytes.u16(int(data.size()));
    bytes.out += data;
}

void writeEnvelopePoints(Bytes& bytes, const XmEnvelope& envelope) {
    // Unused slots are filled with zeros, so an envelope takes 48 bytes however few points it has.
    for (int slot = 0; slot < envelopePointSlots; ++slot) {
        const bool used = slot < int(envelope.points.size());
        bytes.u16(used ? envelope.points[std::size_t(slot)].first : 0);
        bytes.u16(used ? envelope.points[std::size_t(slot)].second : 0);
    }
}

void writeInstrument(Bytes& bytes, const XmInstrument& instrument) {
    // The output already holds everything written earlier, so the header's length has to be
    // measured from here.
    const std::size_t start = bytes.out.size();
    bytes.u32(instrumentHeaderSize);
    bytes.text(instrument.name, 22, '\0');
    bytes.u8(0);   // instrument type
    bytes.u16(1);  // one sample
    bytes.u32(sampleHeaderSize);
    bytes.zeros(notesMapped);  // every note plays sample 0
    const XmEnvelope& envelope = instrument.volumeEnvelope;
    writeEnvelopePoints(bytes, envelope);
    writeEnvelopePoints(bytes, XmEnvelope{});  // no panning envelope
    bytes.u8(int(envelope.points.size()));
    bytes.u8(0);
    // No sustain point (-1) is stored as 0; the type flags below then leave the sustain bit out,
    // so that 0 is not taken for a real point.
    bytes.u8(std::max(envelope.sustainPoint, 0));
    bytes.u8(0);  // volume loop start and end
    bytes.u8(0);
    bytes.zeros(3);  // panning sustain, loop start, loop end
    const int volumeType = envelope.points.empty()      ? 0
                           : envelope.sustainPoint >= 0 ? envelopeOn | envelopeSustain
                                                        : envelopeOn;
    bytes.u8(volumeType);
    bytes.u8(0);  // panning envelope type
    bytes.u8(instrument.vibratoType);
    bytes.u8(instrument.vibratoSweep);
    bytes.u8(instrument.vibratoDepth);
    bytes.u8(instrument.vibratoRate);
    bytes.u16(instrument.fadeout);
    // The fields so far take 241 bytes, so this adds 22 zeros. A field added above shrinks the
    // padding by itself, as long as the total stays within 263.
    bytes.zeros(instrumentHeaderSize - (bytes.out.size() - start));

    const XmSample& sample = instrument.sample;
    // Lengths are in bytes, two for each 16-bit frame: 1000 frames give 2000. A looped sample
    // starts its loop at 0 and uses this full length.
    const auto byteLength = std::uint32_t(sample.frames.size() * 2);
    bytes.u32(byteLength);
    bytes.u32(0);  // loop start
    bytes.u32(sample.looped ? byteLength : 0);
    bytes.u8(sample.volume);
    bytes.u8(sample.finetune);
    bytes.u8((sample.looped ? forwardLoop : 0) | sixteenBit);
    bytes.u8(sample.panning);
    bytes.u8(sample.relativeNote);
    bytes.u8(0);  // reserved
    bytes.text(instrument.name, 22, '\0');

    // Sample data is stored as the difference from the previous frame.
    std::int16_t previous = 0;
    for (const std::int16_t frame : sample.frames) {
        // Frames 100, 300, -200 are stored as 100, 200, -500, the last as 65036. Differences wrap
        // modulo 65536, so a reader adding them up in 16 bits gets each frame back even after a
        // full-scale jump.
        bytes.u16(std::uint16_t(frame - previous));
        previous = frame;
    }
}

}  // namespace

std::string writeXm(const XmModule& module) {
    Bytes bytes;
    writeHeader(bytes, module);
    for (const XmPattern& pattern : module.patterns) {
        writePattern(bytes, pattern);
    }
    for (const XmInstrument& instrument : module.instruments) {
        writeInstrument(bytes, instrument);
    }
    return bytes.out;
}
