#include "PlayableCases.h"

#include "MidiBuilder.h"

namespace seqwright::test {

namespace {

const MidiSequence kFirst = RealSequence(17, 1);
const MidiSequence kSecond = RealSequence(17, 2);
const MidiSequence kThird = RealSequence(17, 3);
const MidiSequence kLong = LongSequence(60, 2);

// Where sequence 2 starts in every image, and where its track chunks start.
std::size_t SecondStart() { return kFirst.Joined().size(); }

std::size_t TrackOffset(const MidiSequence& sequence, std::size_t index) {
    std::size_t offset = sequence.header.size();
    for (std::size_t t = 0; t < index; ++t) offset += sequence.TrackChunk(t).size();
    return offset;
}

std::string At(std::size_t offsetInSecond) {
    return std::to_string(SecondStart() + offsetInSecond);
}

Bytes Between(const Bytes& second) {
    return Cat({kFirst.Joined(), second, kThird.Joined(), Trailer()});
}

// The header and the tracks given, as the copy writes them.
Bytes CopyOf(const std::vector<Bytes>& tracks, std::uint16_t division = 96) {
    Bytes copy = MidiHeader(static_cast<std::uint16_t>(tracks.size()), division);
    for (const Bytes& track : tracks) copy.insert(copy.end(), track.begin(), track.end());
    return copy;
}

std::vector<Bytes> Chunks(const MidiSequence& sequence) {
    std::vector<Bytes> chunks;
    for (std::size_t t = 0; t < sequence.tracks.size(); ++t) chunks.push_back(sequence.TrackChunk(t));
    return chunks;
}

void PutLength(Bytes& bytes, std::size_t at, std::uint32_t length) {
    const Bytes field = BigEndian32(length);
    std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// Events of the track wholly outside [from, to) of its data.
std::size_t Outside(const MidiTrackData& track, std::size_t from, std::size_t to) {
    std::size_t count = 0, start = 0;
    for (const std::size_t end : track.eventEnds) {
        if (end <= from || start >= to) ++count;
        start = end;
    }
    return count;
}

// A case of damage to the long track of kLong, checked event by event.
PlayableCase InTrack(const std::string& name, const Bytes& second, const MidiTrackData& own,
                     std::size_t outside, std::size_t gaps, bool timeRestored, int track = 8,
                     bool headerWiped = false, std::uint8_t statusRestored = 0) {
    return {name, Between(second), {}, "", track, own, outside, gaps, timeRestored, headerWiped,
            statusRestored};
}

// The track's chunk with one of its events (never the first) left out.
Bytes ChunkWithout(const MidiTrackData& track, std::size_t event) {
    Bytes data(track.data.begin(),
               track.data.begin() + static_cast<std::ptrdiff_t>(track.eventEnds[event - 1]));
    data.insert(data.end(), track.data.begin() + static_cast<std::ptrdiff_t>(track.eventEnds[event]),
                track.data.end());
    return Chunk("MTrk", data);
}

Bytes ClosedAt(const MidiTrackData& track, std::size_t end) {
    Bytes data(track.data.begin(), track.data.begin() + static_cast<std::ptrdiff_t>(end));
    data.insert(data.end(), {0x00, 0xFF, 0x2F, 0x00});
    return Chunk("MTrk", data);
}

}  // namespace

std::vector<PlayableCase> PlayableCases() {
    std::vector<PlayableCase> cases;
    const Bytes intact = kSecond.Joined();
    const std::vector<Bytes> tracks = Chunks(kSecond);
    const std::size_t ninth = TrackOffset(kSecond, 8);

    {
        std::vector<Bytes> left = tracks;
        left.erase(left.begin() + 8);
        Bytes second = kSecond.header;
        for (const Bytes& track : left) second.insert(second.end(), track.begin(), track.end());
        cases.push_back({"a track missing", Between(second), CopyOf(left), "tracks 16"});
    }
    {
        std::vector<Bytes> doubled = tracks;
        doubled.insert(doubled.begin() + 4, tracks[4]);
        Bytes second = kSecond.header;
        for (const Bytes& track : doubled) second.insert(second.end(), track.begin(), track.end());
        cases.push_back({"a track doubled", Between(second), CopyOf(doubled), "tracks 18"});
    }
    {
        // Into the data of track 10: the walk goes back to its id.
        Bytes second = intact;
        PutLength(second, ninth + 4, static_cast<std::uint32_t>(kSecond.tracks[8].data.size() + 37));
        cases.push_back({"a length too long", Between(second), intact, "tracks 17; corrected 9"});
    }
    {
        Bytes second = intact;
        PutLength(second, ninth + 4, static_cast<std::uint32_t>(kSecond.tracks[8].data.size() - 10));
        cases.push_back({"a length too short", Between(second), intact, "tracks 17; corrected 9"});
    }
    {
        // The file ends two bytes into an event of the last track.
        const MidiTrackData& last = kSecond.tracks[16];
        const std::size_t kept = last.eventEnds[5];
        const std::size_t lastData = TrackOffset(kSecond, 16) + 8;
        const Bytes second(intact.begin(), intact.begin() + static_cast<std::ptrdiff_t>(lastData + kept + 2));
        std::vector<Bytes> copied(tracks.begin(), tracks.end() - 1);
        copied.push_back(ClosedAt(last, kept));
        cases.push_back({"the last track cut off", Cat({kFirst.Joined(), second}), CopyOf(copied),
                         "tracks 17; cut 17 at " + At(lastData + kept)});
    }
    {
        const std::size_t fifth = TrackOffset(kSecond, 4);
        Bytes second = intact;
        const Bytes foreign = Filler(81, 5);
        second.insert(second.begin() + static_cast<std::ptrdiff_t>(fifth), foreign.begin(), foreign.end());
        cases.push_back({"foreign bytes between tracks", Between(second), intact, "tracks 17; foreign 81"});
    }
    {
        Bytes second = intact;
        second[ninth + 3] = 'K';
        cases.push_back({"a smashed track id", Between(second), intact, "tracks 17; recovered 9"});
    }
    {
        // The velocity of a note in running status: no data byte.
        const MidiTrackData& track = kSecond.tracks[8];
        Bytes second = intact;
        second[ninth + 8 + track.eventEnds[5] - 1] = 0xF4;
        // The note left out; the track resumes with the next.
        std::vector<Bytes> copied = tracks;
        copied[8] = ChunkWithout(track, 5);
        cases.push_back({"damage in a running-status run", Between(second), CopyOf(copied),
                         "tracks 17; gap 9 at " + At(ninth + 8 + track.eventEnds[4]) + " of " +
                             std::to_string(track.eventEnds[5] - track.eventEnds[4]) + ", " +
                             std::to_string(track.eventEnds.size() - 6) + " resumed"});
    }
    {
        // 2 to the 29th, which mido takes for no power of 2: the conductor
        // track leaves it out and goes on with the events after it.
        const MidiTrackData& conductor = kSecond.tracks[0];
        const std::size_t first = TrackOffset(kSecond, 0);
        Bytes second = intact;
        second[first + 8 + conductor.eventEnds[1] - 3] = 29;
        std::vector<Bytes> copied = tracks;
        copied[0] = ChunkWithout(conductor, 1);
        cases.push_back({"a time signature beyond any note value", Between(second), CopyOf(copied),
                         "tracks 17; gap 1 at " + At(first + 8 + conductor.eventEnds[0]) + " of " +
                             std::to_string(conductor.eventEnds[1] - conductor.eventEnds[0]) + ", " +
                             std::to_string(conductor.eventEnds.size() - 2) + " resumed"});
    }
    {
        MidiSequence second = kSecond;
        second.header = MidiHeader(17, 0);
        cases.push_back({"division 0", Between(second.Joined()), intact, "tracks 17; division replaced"});
    }
    {
        cases.push_back({"a sequence that is only a header", Between(MidiHeader(17)), CopyOf({}),
                         "header only"});
    }
    {
        MidiSequence second = kSecond;
        second.header = MidiHeader(17, 96, 0);
        cases.push_back({"format 0 over many tracks", Between(second.Joined()), intact,
                         "tracks 17; format replaced"});
    }
    {
        // A spoilt id whose length lies too: no track to recover, its bytes
        // are foreign.
        Bytes second = intact;
        second[ninth + 3] = 'K';
        PutLength(second, ninth + 4, static_cast<std::uint32_t>(kSecond.tracks[8].data.size() + 5));
        std::vector<Bytes> left = tracks;
        left.erase(left.begin() + 8);
        cases.push_back({"a smashed id with a wrong length", Between(second), CopyOf(left),
                         "tracks 16; foreign " + std::to_string(tracks[8].size())});
    }
    {
        // A stray real-time byte between two events, as other programs
        // write them: left out, the track is as it was.
        const MidiTrackData& track = kSecond.tracks[8];
        Bytes data = track.data;
        data.insert(data.begin() + static_cast<std::ptrdiff_t>(track.eventEnds[4]), {0x00, 0xF8});
        Bytes second = kSecond.header;
        for (std::size_t t = 0; t < kSecond.tracks.size(); ++t) {
            const Bytes chunk = t == 8 ? Chunk("MTrk", data) : kSecond.TrackChunk(t);
            second.insert(second.end(), chunk.begin(), chunk.end());
        }
        cases.push_back({"a stray real-time byte", Between(second), intact, "tracks 17; strays 9: 1"});
    }
    {
        // A text event inside a run of notes in running status: the next
        // note is read under the status before it and written with it.
        const MidiTrackData& track = kSecond.tracks[8];
        const Bytes text = {0x00, 0xFF, 0x01, 0x01, 0x41};
        Bytes data = track.data;
        const auto next = static_cast<std::ptrdiff_t>(track.eventEnds[4]);
        data.insert(data.begin() + next, text.begin(), text.end());
        Bytes second = kSecond.header;
        for (std::size_t t = 0; t < kSecond.tracks.size(); ++t) {
            const Bytes chunk = t == 8 ? Chunk("MTrk", data) : kSecond.TrackChunk(t);
            second.insert(second.end(), chunk.begin(), chunk.end());
        }
        // Its delta time is one byte; the status of channel 8 goes after it.
        Bytes written = data;
        written.insert(written.begin() + next + static_cast<std::ptrdiff_t>(text.size()) + 1, 0x97);
        std::vector<Bytes> copied = tracks;
        copied[8] = Chunk("MTrk", written);
        cases.push_back({"running status after a meta event", Between(second), CopyOf(copied),
                         "tracks 17; statuses 9: 1"});
    }
    const MidiTrackData& longTrack = kLong.tracks[8];
    const std::size_t longData = TrackOffset(kLong, 8) + 8;
    {
        // What a wiped sector leaves, in small: zeros across 48 bytes of
        // notes. The intact tracks end together: the time comes back.
        Bytes second = kLong.Joined();
        std::fill_n(second.begin() + static_cast<std::ptrdiff_t>(longData + 200), 48, 0);
        cases.push_back(InTrack("zeros across events of a track", second, longTrack,
                                Outside(longTrack, 200, 248), 1, true));
    }
    {
        Bytes second = kLong.Joined();
        std::uint32_t state = 7;
        for (std::size_t at = longData + 200; at < longData + 248; ++at) {
            do state = state * 1103515245 + 12345;
            while ((state >> 16 & 0xFF) == 'M');
            second[at] = static_cast<std::uint8_t>(state >> 16);
        }
        cases.push_back(InTrack("other bytes across events of a track", second, longTrack,
                                Outside(longTrack, 200, 248), 1, true));
    }
    {
        // Three velocities smashed far apart: three gaps, and no telling
        // how the lost time is shared among them.
        Bytes second = kLong.Joined();
        std::size_t outside = longTrack.eventEnds.size();
        for (const std::size_t event : {20u, 60u, 100u}) {
            second[longData + longTrack.eventEnds[event] - 1] = 0xF4;
            --outside;
        }
        cases.push_back(InTrack("several smashed bytes in one track", second, longTrack, outside, 3,
                                false));
    }
    {
        // The end of the long track and the header of the next wiped: the
        // next one's events, from its name on, are a track of their own.
        Bytes second = kLong.Joined();
        const std::size_t tenth = TrackOffset(kLong, 9);
        std::fill_n(second.begin() + static_cast<std::ptrdiff_t>(tenth - 2), 10, 0);
        const MidiTrackData& next = kLong.tracks[9];
        cases.push_back(InTrack("a track whose header was wiped", second, next,
                                next.eventEnds.size(), 1, true, 9, true));
    }
    {
        // The start of a track of notes wiped, its status byte with it: the
        // notes after come back as notes on its channel (8, of the
        // controller at its end).
        Bytes second = kLong.Joined();
        std::fill_n(second.begin() + static_cast<std::ptrdiff_t>(longData), 40, 0);
        cases.push_back(InTrack("the start of a track of notes wiped", second, longTrack,
                                Outside(longTrack, 0, 40), 1, true, 8, false, 0x97));
    }
    {
        // So too when the header of the track went with it.
        Bytes second = kLong.Joined();
        const std::size_t tenth = TrackOffset(kLong, 9);
        std::fill_n(second.begin() + static_cast<std::ptrdiff_t>(tenth - 2), 2 + 8 + 24, 0);
        const MidiTrackData& next = kLong.tracks[9];
        cases.push_back(InTrack("a track's header and the start of its notes wiped", second, next,
                                Outside(next, 0, 24), 1, true, 9, true, 0x98));
    }
    {
        // Spoilt ids one after another: each length leads to the next.
        Bytes second = intact;
        second[ninth + 3] = 'K';
        second[TrackOffset(kSecond, 9) + 1] = 'X';
        cases.push_back({"two smashed track ids in a row", Between(second), intact,
                         "tracks 17; recovered 9; recovered 10"});
    }
    {
        // A length too long over a track whose id is spoilt: the walk steps
        // over it, the End of Track of the first shows where it begins.
        Bytes second = intact;
        const std::size_t tenth = TrackOffset(kSecond, 9);
        PutLength(second, ninth + 4,
                  static_cast<std::uint32_t>(kSecond.tracks[8].data.size() + 20));
        second[tenth + 2] = 'z';
        cases.push_back({"a length too long over a smashed id", Between(second), intact,
                         "tracks 17; corrected 9; recovered 10"});
    }
    {
        // Zeros read as chunks of no length, one after another, end exactly
        // at the next track: still no tracks.
        const std::size_t fifth = TrackOffset(kSecond, 4);
        Bytes second = intact;
        second.insert(second.begin() + static_cast<std::ptrdiff_t>(fifth), 64, 0);
        cases.push_back({"zeros between tracks", Between(second), intact, "tracks 17; foreign 64"});
    }
    {
        // The last track's length runs over the trailer to the file's end:
        // the trailer is no track.
        Bytes second = intact;
        const Bytes trailer = Trailer();
        PutLength(second, TrackOffset(kSecond, 16) + 4,
                  static_cast<std::uint32_t>(kSecond.tracks[16].data.size() + trailer.size()));
        cases.push_back({"a trailer inside a track's length", Cat({kFirst.Joined(), second, trailer}),
                         intact, "tracks 17; corrected 17; foreign " + std::to_string(trailer.size())});
    }
    {
        // The last track's length runs over the whole of sequence 3: its
        // tracks are not sequence 2's.
        Bytes second = intact;
        const Bytes third = kThird.Joined();
        PutLength(second, TrackOffset(kSecond, 16) + 4,
                  static_cast<std::uint32_t>(kSecond.tracks[16].data.size() + third.size()));
        cases.push_back({"a length over a whole sequence", Between(second), intact,
                         "tracks 17; corrected 17; sequence apart at " + At(intact.size())});
        cases.back().apart = {third};
    }
    {
        // A length too short ends on the letters "MTrk" of the track's own
        // name: the walk takes them for a track chunk.
        MidiSequence named = kSecond;
        MidiTrackData& track = named.tracks[8];
        const Bytes name = {0x00, 0xFF, 0x03, 0x0A, 'M', 'T', 'r', 'k', ' ', 'n', 'a', 'm', 'e', 's'};
        const std::size_t oldName = track.eventEnds[0];
        track.data.erase(track.data.begin(), track.data.begin() + static_cast<std::ptrdiff_t>(oldName));
        track.data.insert(track.data.begin(), name.begin(), name.end());
        const Bytes whole = named.Joined();
        Bytes second = whole;
        PutLength(second, ninth + 4, 4);
        cases.push_back({"a length too short onto MTrk in the track's name", Between(second), whole,
                         "tracks 17; corrected 9"});
    }
    return cases;
}

Bytes RealLookingDamagedFile() {
    Bytes file;
    for (int n = 1; n <= 61; ++n) {
        const MidiSequence sequence = RealSequence(17, static_cast<std::uint8_t>(n));
        Bytes bytes = sequence.Joined();
        if (n == 3) {
            const std::size_t fourth = TrackOffset(sequence, 3);
            PutLength(bytes, fourth + 4, static_cast<std::uint32_t>(sequence.tracks[3].data.size() + 37));
        }
        if (n == 6) bytes[TrackOffset(sequence, 8) + 3] = 'K';
        if (n == 20) {
            Bytes foreign(81);
            for (std::size_t i = 0; i < foreign.size(); ++i) {
                foreign[i] = static_cast<std::uint8_t>(0x80 + (i * 37) % 0x7F);
            }
            file.insert(file.end(), foreign.begin(), foreign.end());
        }
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    const Bytes trailer = Trailer(40);
    file.insert(file.end(), trailer.begin(), trailer.end());
    file.resize(file.size() - 700);
    return file;
}

void PrintTo(const PlayableCase& playableCase, std::ostream* out) { *out << playableCase.name; }

}  // namespace seqwright::test
