#!/usr/bin/python3
"""The repair of MIDI files against the readers people use, on the same files.

Each song (a MIDI file of header and tracks) is damaged by each kind of
damage a MIDI file meets (a header that counts a track too many, a track
length too long or too short, bytes before, between and after the chunks, a
missing End of Track, a file cut short, a track's chunk header lost, stray
real-time bytes, running status after a meta event, a data byte above 127, a
RIFF RMID wrapper, two headers in one file, a vendor's chunk between tracks,
a CR put before every LF, a smashed byte, a sector of zeros), repaired with
seqwright-cli --json, and its repaired files read with mido, midicsv and
JZZ (the file loader of npm jzz-midi-smf). The
notes (note-ons of a velocity above 0) are counted strictly: each track's
notes are aligned with those of the song track they share most with; a note
is kept when it is aligned, every other note is one not the song's. A note
survives the damage when no byte of its event was damaged. The damaged file
itself is read by mido (strict, and with clip=True), midicsv, JZZ and npm
midi-file, counted the same way (the npm readers run in node,
scripts/lib/midi_readers.mjs). The originals are repaired too: each must be found well formed.

  midi_figures.py --cli CLI --songs DIR --work DIR [--seed S] [--jobs N]

Exit status: 0 the goals hold, 1 a goal is missed, 2 the run itself failed.
"""

import argparse
import collections
import difflib
import json
import multiprocessing
import os
import pathlib
import random
import shutil
import subprocess
import sys

import mido

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from real_music_figures import Song, chunk, touches  # noqa: E402

KINDS = ("track count", "length too long", "length too short", "bytes before", "bytes between",
         "bytes after", "no End of Track", "cut short", "track header lost", "stray bytes",
         "status after meta", "data byte > 127", "RIFF RMID", "two headers", "vendor chunk",
         "CR before LF", "smashed byte", "sector of zeros")
KEPT_GOAL = 95.0  # % of the notes that survive, in every kind
READERS = ("mido", "mido clip", "midicsv", "jzz", "midi-file")
NPM_READERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "midi_readers.mjs")


# --- damage --------------------------------------------------------------------

def track_data(song, t):
    start, end = song.track_ranges[t]
    return song.bytes[start + 8:end]


def rebuilt(song, datas, header=None):
    return (header or song.bytes[:song.tracks_start]) + b"".join(chunk(b"MTrk", d) for d in datas)


def insert_in_track(song, t, at_event, extra):
    """The song with bytes put into track t before its event at_event."""
    datas = [track_data(song, i) for i in range(len(song.tracks))]
    start = song.track_ranges[t][0]
    at = song.spans[t][at_event][0] - start - 8
    datas[t] = datas[t][:at] + extra + datas[t][at:]
    return rebuilt(song, datas)


def running_event(song, t, rng):
    """An event of track t in running status after another channel event."""
    data = song.bytes
    found = []
    for i in range(1, len(song.spans[t])):
        first, _ = song.spans[t][i]
        at = first
        while data[at] >= 0x80:
            at += 1
        prev = song.tracks[t][i - 1][0]
        if data[at + 1] < 0x80 and isinstance(prev, tuple) and prev and isinstance(prev[0], int) and prev[0] < 0xF0:
            found.append(i)
    return rng.choice(found) if found else None


def channel_event(song, t, rng):
    """An event of track t holding a channel message with 2 data bytes, and where its last data byte is."""
    found = []
    for i, ((key, _), (_, end)) in enumerate(zip(song.tracks[t], song.spans[t])):
        if isinstance(key[0], int) and 0x80 <= key[0] < 0xE0 and (key[0] & 0xF0) not in (0xC0, 0xD0):
            found.append((i, end - 1))
    return rng.choice(found) if found else None


def biggest_track(song):
    return max(range(len(song.tracks)), key=lambda t: len(song.spans[t]))


def damage(song, kind, rng):
    """(damaged bytes, damaged ranges of the song, outputs expected, note)."""
    data = song.bytes
    n = len(song.tracks)
    t = biggest_track(song)
    start, end = song.track_ranges[t]
    if kind == "track count":
        return data[:10] + (n + 1).to_bytes(2, "big") + data[12:], [], 1
    if kind in ("length too long", "length too short"):
        length = end - start - 8 + (7 if kind == "length too long" else -7)
        return data[:start + 4] + length.to_bytes(4, "big") + data[start + 8:], [], 1
    if kind == "bytes before":
        return bytes(rng.randrange(256) for _ in range(64)) + data, [], 1
    if kind == "bytes between":
        first_end = song.track_ranges[0][1]
        return data[:first_end] + bytes(rng.randrange(1, 256) for _ in range(37)) + data[first_end:], [], 1
    if kind == "bytes after":
        return data + b"<!DOCTYPE html><html><body><h1>404 Not Found</h1></body></html>\n" * 4, [], 1
    if kind == "no End of Track":
        datas = [track_data(song, i) for i in range(n)]
        datas[-1] = datas[-1][:-3]  # FF 2F 00 gone, its delta time left
        return rebuilt(song, datas), [], 1
    if kind == "cut short":
        cut = song.tracks_start + (len(data) - song.tracks_start) * 7 // 10
        return data[:cut], [(cut, len(data))], 1
    if kind == "track header lost":
        lost = t if t > 0 or n == 1 else 1
        s, _ = song.track_ranges[lost]
        return data[:s] + bytes(8) + data[s + 8:], [(s, s + 8)], 1
    if kind == "stray bytes":
        events = len(song.spans[t])
        out = song
        places = sorted(rng.sample(range(events), min(5, events)), reverse=True)
        datas = [track_data(song, i) for i in range(n)]
        for i in places:
            at = song.spans[t][i][0] - start - 8
            datas[t] = datas[t][:at] + b"\x00\xf8" + datas[t][at:]
        del out
        return rebuilt(song, datas), [], 1
    if kind == "status after meta":
        i = running_event(song, t, rng)
        if i is None:
            return None
        return insert_in_track(song, t, i, b"\x00\xff\x01\x03hey"), [], 1
    if kind == "data byte > 127":
        found = channel_event(song, t, rng)
        if found is None:
            return None
        i, at = found
        damaged = bytearray(data)
        damaged[at] |= 0x80
        return bytes(damaged), [song.spans[t][i]], 1
    if kind == "RIFF RMID":
        body = b"RMID" + b"data" + len(data).to_bytes(4, "little") + data
        return b"RIFF" + len(body).to_bytes(4, "little") + body, [], 1
    if kind == "two headers":
        return data + data, [], 2
    if kind == "vendor chunk":
        first_end = song.track_ranges[0][1]
        return data[:first_end] + chunk(b"XFIH", b"\x00\x01\x02\x03vendor") + data[first_end:], [], 1
    if kind == "CR before LF":
        if b"\n" not in data:
            return None
        return data.replace(b"\n", b"\r\n"), [], 1
    if kind == "smashed byte":
        at = rng.randrange(start + 8, end)
        damaged = bytearray(data)
        damaged[at] ^= 1 + rng.randrange(255)
        return bytes(damaged), [(at, at + 1)], 1
    if kind == "sector of zeros":
        first = -(-song.tracks_start // 512)
        last = len(data) // 512 - 1
        if last < first:
            return None
        sector = rng.randint(first, last) * 512
        return data[:sector] + bytes(512) + data[sector + 512:], [(sector, sector + 512)], 1
    raise ValueError(kind)


# --- counting ------------------------------------------------------------------

def is_note(key):
    return isinstance(key, tuple) and len(key) == 3 and isinstance(key[0], int) and key[0] & 0xF0 == 0x90 and key[2] > 0


def note_lists(tracks):
    """Per track, its notes as (status, key, velocity)."""
    return [[m for m, _ in track if is_note(m)] for track in tracks]


def matched(own, read):
    """Pairs of indexes (in own, in read) of the notes the two share, in order.

    The notes the two begin and end with alike are paired first and only the
    rest is left to difflib, whose longest block first may otherwise pair a
    section of the song with the same section played again elsewhere.
    """
    head = 0
    while head < min(len(own), len(read)) and own[head] == read[head]:
        head += 1
    tail = 0
    while tail < min(len(own), len(read)) - head and own[-1 - tail] == read[-1 - tail]:
        tail += 1
    pairs = [(i, i) for i in range(head)]
    middle = difflib.SequenceMatcher(None, own[head:len(own) - tail], read[head:len(read) - tail], autojunk=False)
    for block in middle.get_matching_blocks():
        pairs.extend((head + block.a + k, head + block.b + k) for k in range(block.size))
    pairs.extend((len(own) - tail + k, len(read) - tail + k) for k in range(tail))
    return pairs


def count_notes(song, damaged, tracks):
    """(surviving, kept, not the song's) notes of the tracks read against the song.

    A read track is aligned with the surviving notes of the song track it
    shares most with first, then what is left of it with the damaged notes
    (read back as they were, those are the song's too): among notes alike,
    a surviving one lost is told apart from a damaged one only so.
    """
    own = note_lists(song.tracks)
    read = note_lists(tracks)
    survives = [[not touches(damaged, s, e) for (m, _), (s, e) in zip(track, song.spans[t]) if is_note(m)]
                for t, track in enumerate(song.tracks)]
    own_counts = [collections.Counter(notes) for notes in own]
    claims = collections.defaultdict(list)
    foreign = 0
    for c, notes in enumerate(read):
        counted = collections.Counter(notes)
        shares = [sum((counted & o).values()) for o in own_counts]
        best = max(range(len(shares)), key=lambda t: (shares[t], t == c)) if shares else 0
        if shares and shares[best] > 0:
            claims[best].append((shares[best], c))
        else:
            foreign += len(notes)
    kept_index = [set() for _ in own]
    read_back = [set() for _ in own]  # damaged notes read as they were
    for t, claimants in claims.items():
        claimants.sort(key=lambda claim: (-claim[0], claim[1]))
        for _, c in claimants:
            left = list(range(len(read[c])))
            for alive, taken in ((True, kept_index[t]), (False, read_back[t])):
                places = [i for i, flag in enumerate(survives[t]) if flag == alive and i not in taken]
                pairs = matched([own[t][i] for i in places], [read[c][j] for j in left])
                taken.update(places[a] for a, _ in pairs)
                paired = {left[b] for _, b in pairs}
                left = [j for j in left if j not in paired]
            foreign += len(left)
    surviving = sum(sum(flags) for flags in survives)
    return surviving, sum(len(k) for k in kept_index), foreign


def mido_read(path, clip=False):
    tracks = []
    for track in mido.MidiFile(str(path), clip=clip).tracks:
        messages = []
        for msg in track:
            if msg.type == "note_on":
                messages.append(((0x90 | msg.channel, msg.note, msg.velocity), 0))
        tracks.append(messages)
    return tracks


def midicsv_read(path):
    """The notes of every track as midicsv reads them; None when it fails."""
    run = subprocess.run(["midicsv", str(path)], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20)
    if run.returncode or run.stderr:
        return None
    tracks = collections.defaultdict(list)
    for line in run.stdout.decode(errors="replace").splitlines():
        fields = [f.strip() for f in line.split(",")]
        if len(fields) >= 3 and fields[2] == "Start_track":
            tracks[int(fields[0])]  # a track of no notes counts in the order too
        if len(fields) >= 6 and fields[2] == "Note_on_c":
            tracks[int(fields[0])].append(((0x90 | int(fields[3]), int(fields[4]), int(fields[5])), 0))
    return [tracks[k] for k in sorted(tracks)]


def npm_read(paths):
    """Per path, per npm reader, the tracks of notes it reads (None when it fails)."""
    run = subprocess.run(["node", NPM_READERS, *map(str, paths)], stdout=subprocess.PIPE, check=True, timeout=120)
    read = {}
    for line in run.stdout.decode().splitlines():
        found = json.loads(line)
        read[found["file"]] = {
            name: None if found[name] is None else
            [[((status, key, velocity), tick) for status, key, velocity, tick in track] for track in found[name]]
            for name in ("jzz", "midi-file")}
    return read


def read_notes(reader, path, song, damaged):
    try:
        tracks = reader(path)
    except Exception:
        return None
    if tracks is None:
        return None
    return count_notes(song, damaged, tracks)


def run_case(args):
    song_path, kind, seed, cli, work = args
    song = Song(pathlib.Path(song_path))
    result = {"song": song.name, "kind": kind}
    folder = pathlib.Path(work) / f"{song.name}-{kind.replace(' ', '_').replace('>', 'gt')}"
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    if kind == "well formed":
        bytes_, damaged, outputs = song.bytes, [], 0
    else:
        made = damage(song, kind, random.Random(f"{seed}/{song.name}/{kind}"))
        if made is None:
            shutil.rmtree(folder, ignore_errors=True)
            return None
        bytes_, damaged, outputs = made
    name = "song.rmi" if kind == "RIFF RMID" else "song.mid"
    path = folder / name
    path.write_bytes(bytes_)
    run = subprocess.run([cli, "--json", name], cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    line = json.loads(run.stdout.decode().splitlines()[0])
    result["exit"] = run.returncode
    result["well formed"] = line.get("well_formed")
    files = [folder / pathlib.Path(f).name for f in line.get("files", [])]
    result["files"] = len(files)
    # Damage that reads as well-formed music leaves a file a strict reader
    # reads as it stands: that file is what the reader gets.
    if not files and line.get("well_formed"):
        files = [path]
    npm = npm_read(files + [path])
    mido_ok = midicsv_ok = jzz_ok = True
    kept = surviving = foreign = 0
    for f in files:
        counted = read_notes(lambda p: mido_read(p), f, song, damaged)
        if counted is None:
            mido_ok = False
        else:
            s, k, x = counted
            surviving += s
            kept += k
            foreign += x
        midicsv_ok = midicsv_ok and read_notes(midicsv_read, f, song, damaged) is not None
        jzz_ok = jzz_ok and npm[str(f)]["jzz"] is not None
    result["opens"] = mido_ok and midicsv_ok and jzz_ok
    if kind != "well formed":
        # Every sequence of the damaged file is the song.
        result["surviving"] = song_surviving = count_notes(song, damaged, song.tracks)[0] * outputs
        result["kept"] = kept if files else 0
        result["left well formed"] = bool(line.get("well_formed"))
        result["not the song's"] = foreign
        for label, reader in (("mido", mido_read), ("mido clip", lambda p: mido_read(p, True)),
                              ("midicsv", midicsv_read), ("jzz", lambda p: npm[str(p)]["jzz"]),
                              ("midi-file", lambda p: npm[str(p)]["midi-file"])):
            counted = read_notes(reader, path, song, damaged)
            result[label] = None if counted is None else counted[1]
        del song_surviving
    shutil.rmtree(folder, ignore_errors=True)
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--songs", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    songs = []
    for path in sorted(pathlib.Path(args.songs).glob("*.mid")):
        try:
            Song(path)
            songs.append(path)
        except Exception as error:
            print(f"left out {path.name}: {error}", file=sys.stderr)
    if not songs:
        print("no songs", file=sys.stderr)
        return 2
    pathlib.Path(args.work).mkdir(parents=True, exist_ok=True)
    cases = [(str(s), k, args.seed, args.cli, args.work) for k in ("well formed",) + KINDS for s in songs]
    with multiprocessing.Pool(args.jobs) as pool:
        results = [r for r in pool.map(run_case, cases) if r is not None]

    missed = []
    originals = [r for r in results if r["kind"] == "well formed"]
    well = sum(1 for r in originals if r["well formed"] and r["files"] == 0 and r["exit"] == 0)
    print(f"{len(songs)} songs of openttd-openmsx; well-formed originals reported well formed, "
          f"with no output: {well} of {len(originals)}")
    if well != len(originals):
        missed.append("a well-formed original was not reported well formed")
    header = (f"{'damage':<18} {'files':>5} {'open':>9} {'surviving':>9} {'kept':>7} {'kept %':>7} "
              f"{'not song':>8} " + " ".join(f"{name:>13}" for name in READERS) + f" {'>= best':>8}")
    print(header)
    print("-" * len(header))

    def reader(values):
        opened = [v for v in values if v is not None]
        return f"{sum(opened)} ({len(opened)}/{len(values)})"

    for kind in KINDS:
        rows = [r for r in results if r["kind"] == kind]
        if not rows:
            continue
        opened = sum(1 for r in rows if (r["files"] or r["well formed"]) and r["opens"])
        surviving = sum(r["surviving"] for r in rows)
        kept = sum(r["kept"] for r in rows)
        foreign = sum(r["not the song's"] for r in rows)
        best = sum(1 for r in rows
                   if r["kept"] >= max([r[k] or 0 for k in READERS]))
        share = 100.0 * kept / surviving if surviving else 100.0
        print(f"{kind:<18} {len(rows):>5} {opened:>4}/{len(rows):<4} {surviving:>9} {kept:>7} {share:>6.1f}% "
              f"{foreign:>8} " + " ".join(f"{reader([r[name] for r in rows]):>13}" for name in READERS) +
              f" {best:>3}/{len(rows):<4}")
        if opened != len(rows):
            missed.append(f"{kind}: a repaired file does not open in mido, midicsv or JZZ")
        if share < KEPT_GOAL:
            missed.append(f"{kind}: {share:.1f}% of the surviving notes kept, under {KEPT_GOAL}%")
        if foreign:
            missed.append(f"{kind}: {foreign} notes that are not the song's")
        if best != len(rows):
            missed.append(f"{kind}: fewer notes than a reader of the damaged file on {len(rows) - best} files")
    print("readers of the damaged file: notes of the song they read (files they open / files)")
    for line in missed:
        print(f"goal missed: {line}")
    if not missed:
        print("every goal holds")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
