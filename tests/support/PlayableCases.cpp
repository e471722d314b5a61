#include "PlayableCases.h"

#include "MidiBuilder.h"

namespace seqwright::test {

namespace {

const MidiSequence kFirst = RealSequence(17, 1);
const MidiSequence kSecond = RealSequence(17, 2);
const MidiSequence kThird = RealSequence(17, 3);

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
        second[ninth + 8 + track.eventEnds[6] - 1] = 0xF4;
        std::vector<Bytes> copied = tracks;
        copied[8] = ClosedAt(track, track.eventEnds[5]);
        cases.push_back({"damage in a running-status run", Between(second), CopyOf(copied),
                         "tracks 17; cut 9 at " + At(ninth + 8 + track.eventEnds[5])});
    }
    {
        // 2 to the 29th, which mido takes for no power of 2: the conductor
        // track is cut before it.
        const MidiTrackData& conductor = kSecond.tracks[0];
        const std::size_t first = TrackOffset(kSecond, 0);
        Bytes second = intact;
        second[first + 8 + conductor.eventEnds[1] - 3] = 29;
        std::vector<Bytes> copied = tracks;
        copied[0] = ClosedAt(conductor, conductor.eventEnds[0]);
        cases.push_back({"a time signature beyond any note value", Between(second), CopyOf(copied),
                         "tracks 17; cut 1 at " + At(first + 8 + conductor.eventEnds[0])});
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
