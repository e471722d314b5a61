/*
 * Checks MIDI bytes against the rules of the format and stops at the first breach. A Cursor walks
 * the bytes and throws a Fault from whichever check fails; the three public functions catch it and
 * turn it into a message, an empty optional or false. ReadStrictly reads the header, cuts out one
 * track chunk after another and hands the data of each to ReadTrackData, which the other two
 * functions call directly. ReadTrackData passes meta events on to CheckMeta.
 */
#include "StrictMidiReader.h"

#include <stdexcept>

namespace seqwright::test {

namespace {

// A type of its own, so that the public functions catch only breaches of the format and let other
// exceptions, such as a failed allocation, through.
struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads forward over a span it does not own. Byte and Take check the bounds before they move at_,
// so at_ never exceeds the size and Left() cannot wrap around.
class Cursor {
  public:
    Cursor(std::span<const std::uint8_t> bytes, std::size_t base) : bytes_(bytes), base_(base) {}

    bool AtEnd() const { return at_ == bytes_.size(); }
    std::size_t Left() const { return bytes_.size() - at_; }
    // The next n bytes are all zero.
    bool ZerosAhead(std::size_t n) const {
        if (Left() < n) return false;
        for (std::size_t i = 0; i < n; ++i) {
            if (bytes_[at_ + i] != 0) return false;
        }
        return true;
    }

    [[noreturn]] void Fail(const std::string& what) const {
        // base_ turns a position within a track into one within the whole file. The offset is
        // where the cursor stands, which is after the offending byte or body once that has been
        // read.
        throw Fault(what + " at offset " + std::to_string(base_ + at_));
    }

    std::uint8_t Byte(const char* what) {
        if (AtEnd()) Fail(std::string("end of data inside ") + what);
        return bytes_[at_++];
    }
    std::uint32_t Number(int size, const char* what) {
        std::uint32_t value = 0;
        // Big-endian: the bytes 01 E0 give 1 * 256 + 224 = 480. A size above 4 would push the
        // first bytes out of the value.
        for (int i = 0; i < size; ++i) value = value << 8 | Byte(what);
        return value;
    }
    std::uint32_t Quantity(const char* what) {
        std::uint32_t value = 0;
        // Seven bits a byte, high bit set on all but the last: 81 48 gives 1 * 128 + 72 = 200.
        // Four bytes hold 28 bits, so the value cannot overflow.
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t byte = Byte(what);
            value = value << 7 | (byte & 0x7F);
            if ((byte & 0x80) == 0) return value;
        }
        Fail(std::string(what) + " longer than 4 bytes");
    }
    std::span<const std::uint8_t> Take(std::uint32_t count, const char* what) {
        // Compared with what is left, not added to at_, so that even a huge claimed length cannot
        // overflow the test.
        if (count > Left()) Fail(std::string(what) + " runs past its chunk");
        const auto taken = bytes_.subspan(at_, count);
        at_ += count;
        return taken;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t base_;
    std::size_t at_ = 0;
};

void CheckMeta(Cursor& in, std::uint8_t type, std::span<const std::uint8_t> data) {
    struct Fixed {
        std::uint8_t type;
        std::size_t size;
    };
    // Meta types whose data has one fixed size. The range checks below index into data without a
    // test of their own and rely on this table having rejected other sizes.
    static constexpr Fixed kFixed[] = {{0x20, 1}, {0x21, 1}, {0x2F, 0}, {0x51, 3},
                                       {0x54, 5}, {0x58, 4}, {0x59, 2}};
    if (type >= 0x80) in.Fail("meta type above 0x7F");
    if (type == 0x00 && data.size() != 0 && data.size() != 2) in.Fail("sequence number size");
    for (const Fixed& fixed : kFixed) {
        if (fixed.type == type && data.size() != fixed.size) in.Fail("meta event of the wrong size");
    }
    // The first byte is signed, so 0xF9 is -7 and passes while 0xF8 is -8 and fails.
    if (type == 0x59 && (static_cast<std::int8_t>(data[0]) < -7 ||
                         static_cast<std::int8_t>(data[0]) > 7 || data[1] > 1))
        in.Fail("key signature out of range");
    if (type == 0x54 && (data[1] > 59 || data[2] > 59 || data[4] > 99))
        in.Fail("SMPTE offset out of range");
    // mido computes 2 to this power and takes its logarithm back: above 7 it
    // may come back as no whole number.
    if (type == 0x58 && data[1] > 7) in.Fail("time signature denominator above 128");
}

// Reads a track's data to its End of Track; returns its events. zeroRun,
// when given, tells whether an event starts with 8 zero bytes.
int ReadTrackData(std::span<const std::uint8_t> data, std::size_t base,
                  bool* zeroRun = nullptr) {
    Cursor in(data, base);
    int events = 0;
    int running = -1;  // the last channel status; -1: none
    while (true) {
        if (in.AtEnd()) in.Fail("track without End of Track");
        // Looked at before the delta time, where an event starts. Zeros can pass as events: after
        // a note-on status, 00 00 00 reads as delta 0, note 0, velocity 0, so they are flagged
        // here rather than failed.
        if (zeroRun != nullptr && in.ZerosAhead(8)) *zeroRun = true;
        in.Quantity("delta time");
        const std::uint8_t first = in.Byte("event");
        if (first < 0xF0) {
            int dataLeft = 0;
            if (first < 0x80) {
                if (running < 0) in.Fail("running status without a channel message before");
                dataLeft = -1;  // the first data byte is taken
            } else {
                running = first;
            }
            // Program change and channel pressure carry one data byte, the others two. With
            // running status 0x90 and first byte 0x3C, -1 + 2 leaves one byte to read; with 0xC0
            // none is left.
            dataLeft += ((running & 0xF0) == 0xC0 || (running & 0xF0) == 0xD0) ? 1 : 2;
            for (int i = 0; i < dataLeft; ++i) {
                if (in.Byte("channel message") >= 0x80) in.Fail("data byte above 0x7F");
            }
            ++events;
            continue;
        }
        // Sysex and meta events cancel running status, so a data byte right after one fails above.
        running = -1;
        if (first == 0xF0 || first == 0xF7) {
            const auto body = in.Take(in.Quantity("sysex length"), "sysex");
            for (std::size_t i = 0; i < body.size(); ++i) {
                // A closing 0xF7 is allowed as the last byte of the body and nowhere else.
                if (body[i] >= 0x80 && !(i + 1 == body.size() && body[i] == 0xF7))
                    in.Fail("sysex byte above 0x7F");
            }
            ++events;
            continue;
        }
        if (first != 0xFF) in.Fail("status byte that no file may hold");
        const std::uint8_t type = in.Byte("meta event");
        const auto body = in.Take(in.Quantity("meta length"), "meta event");
        CheckMeta(in, type, body);
        if (type == 0x2F) {
            // The track data must be used up exactly; End of Track returns before the count goes
            // up.
            if (!in.AtEnd()) in.Fail("bytes after End of Track");
            return events;
        }
        ++events;
    }
}

}  // namespace

std::string ReadStrictly(std::span<const std::uint8_t> bytes, StrictFile* file) {
    StrictFile read;
    try {
        Cursor in(bytes, 0);
        const auto id = in.Take(4, "header id");
        if (std::string(id.begin(), id.end()) != "MThd") in.Fail("no MThd");
        if (in.Number(4, "header length") != 6) in.Fail("header length is not 6");
        read.format = static_cast<int>(in.Number(2, "header"));
        const auto tracks = in.Number(2, "header");
        read.division = static_cast<int>(in.Number(2, "header"));
        if (read.format > 2) in.Fail("format above 2");
        if (read.format == 0 && tracks != 1) in.Fail("format 0 with other than one track");
        // mido and midicsv read the count as signed.
        if (tracks > 32767) in.Fail("more than 32767 tracks");
        if (read.division == 0) in.Fail("division 0");
        for (std::uint32_t t = 0; t < tracks; ++t) {
            // The cursor's position: 14 for the first track, after 8 bytes of id and length and 6
            // of header data. Its events then start at 22, the base passed on below.
            const std::size_t start = bytes.size() - in.Left();
            const auto trackId = in.Take(4, "track id");
            if (std::string(trackId.begin(), trackId.end()) != "MTrk") in.Fail("no MTrk");
            const auto data = in.Take(in.Number(4, "track length"), "track");
            StrictTrack track;
            track.events = ReadTrackData(data, start + 8);
            // A view, not a copy: the caller's bytes must outlive the StrictFile.
            track.chunk = bytes.subspan(start, 8 + data.size());
            read.tracks.push_back(std::move(track));
        }
        if (!in.AtEnd()) in.Fail("bytes after the last track the header counts");
    } catch (const Fault& fault) {
        return fault.what();
    }
    // Reached only without a fault, so a failed read leaves the caller's *file as it was.
    if (file != nullptr) *file = std::move(read);
    return "";
}

std::optional<int> StrictTrackEvents(std::span<const std::uint8_t> data) {
    try {
        return ReadTrackData(data, 0);
    } catch (const Fault&) {
        return std::nullopt;
    }
}

bool StrictTrackIntact(std::span<const std::uint8_t> data) {
    bool zeroRun = false;
    try {
        ReadTrackData(data, 0, &zeroRun);
    } catch (const Fault&) {
        return false;
    }
    // Tested only after the whole track has parsed; a fault has already returned false.
    return !zeroRun;
}

}  // namespace seqwright::test
