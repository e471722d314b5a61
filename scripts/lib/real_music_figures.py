#!/usr/bin/python3
"""What the playable copies keep of songs people sequenced.

Each song is wrapped as the middle sequence of an All Sequence file (a
generated sequence of 17 tracks before and after it, the song's own chunks as
they are, a trailer), damaged inside the song's bytes, repaired with
seqwright-cli --playable --json, and its copy read with mido. The counting
is strict: messages (status with running status expanded, data bytes; End of
Track aside) of each copy track are aligned with those of the song track they
share most with; matched messages are kept, every other one is invented. The
time goal rests on the copy's own account (its JSON): in tracks whose time it
restored, the events resumed after the gap whose later delta times the damage
left must come back to their original tick; no program can place the others.

  real_music_figures.py --cli CLI --songs DIR --work DIR [--rounds N]
      [--song-count N] [--seed S] [--worst N] [--jobs N]

Exit status: 0 the goals hold, 1 a goal is missed or a copy does not open,
2 the run itself failed.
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
import time

import mido

KINDS = ("one smashed byte", "three smashed bytes", "sector of zeros", "sector of others")
SECTOR = 512
COPY_NAME = "smf_2 playable.mid"  # the song is the second sequence of the file

# Goals, for every kind of damage.
KEPT_GOAL = 95.0       # kept, % of the recoverable
INVENTED_GOAL = 0.5    # invented, % of the kept
AT_TICK_GOAL = 90.0    # at their tick, % of the timed (resumed where time was restored, later deltas left)


# --- writing -----------------------------------------------------------------

def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def chunk(name, data):
    return name + len(data).to_bytes(4, "big") + data


def generated_sequence(seed):
    """17 tracks as the instrument writes them: a conductor, then notes in
    running status on a channel each, every track ending on one tick."""
    rng = random.Random(seed)
    conductor = (b"\x00\xff\x03\x05Tempo" b"\x00\xff\x58\x04\x04\x02\x18\x08"
                 b"\x00\xff\x51\x03\x07\xa1\x20")
    tracks = [(conductor, 0)]
    for channel in range(16):
        name = f"Track {channel + 2}".encode()
        data = bytearray(b"\x00\xff\x03" + bytes([len(name)]) + name)
        data += bytes([0, 0xC0 | channel, rng.randrange(128)])
        tick = 0
        for n in range(rng.randrange(10, 120)):
            key, delta = 36 + rng.randrange(48), rng.choice((0x30, 0xC0))
            data += vlq(delta) + (bytes([0x90 | channel]) if n == 0 else b"")
            data += bytes([key, 40 + rng.randrange(80)]) + vlq(0x60) + bytes([key, 0])
            tick += delta + 0x60
        tracks.append((bytes(data), tick))
    end = (max(tick for _, tick in tracks) // 384 + 1) * 384
    body = b"".join(chunk(b"MTrk", data + vlq(end - tick) + b"\xff\x2f\x00") for data, tick in tracks)
    return chunk(b"MThd", bytes([0, 1, 0, 17, 0, 96])) + body


def trailer():
    return chunk(b"MPly", bytes((i * 37 + 3) % 0x4D for i in range(32)))


# --- reading -----------------------------------------------------------------

def read_vlq(data, at):
    value = 0
    while True:
        byte = data[at]
        at += 1
        value = value << 7 | (byte & 0x7F)
        if byte < 0x80:
            return value, at


def chunks_of(data):
    """(id, start, end) of every chunk of an intact file."""
    found, at = [], 0
    while at + 8 <= len(data):
        length = int.from_bytes(data[at + 4:at + 8], "big")
        found.append((bytes(data[at:at + 4]), at, at + 8 + length))
        at += 8 + length
    if at != len(data):
        raise ValueError(f"{len(data) - at} bytes after the last chunk")
    return found


def event_spans(data, start, end):
    """The byte range [from, to) of every event of the track chunk at start,
    End of Track aside, reading the status bytes as mido does."""
    spans, at, last = [], start + 8, None
    while at < end:
        first = at
        _, at = read_vlq(data, at)
        status = data[at]
        if status >= 0x80:
            at += 1
            if status != 0xFF:
                last = status
        else:
            status = last
        if status == 0xFF:
            kind = data[at]
            length, at = read_vlq(data, at + 1)
            at += length
            if kind == 0x2F:
                continue
        elif status in (0xF0, 0xF7):
            length, at = read_vlq(data, at)
            at += length
        else:
            at += 1 if status & 0xF0 in (0xC0, 0xD0) else 2
        spans.append((first, at))
    return spans


def message_key(msg):
    try:
        return tuple(msg.bytes())
    except Exception:  # a meta event mido reads but cannot write back
        return ("meta", getattr(msg, "type", "?"), repr(msg))


def mido_tracks(path):
    """Every track as a list of (message, absolute tick), End of Track aside."""
    tracks = []
    for track in mido.MidiFile(str(path)).tracks:
        tick, messages = 0, []
        for msg in track:
            tick += msg.time
            if msg.type != "end_of_track":
                messages.append((message_key(msg), tick))
        tracks.append(messages)
    return tracks


class Song:
    def __init__(self, path):
        self.name = path.stem
        data = path.read_bytes()
        found = chunks_of(data)
        if found[0][0] != b"MThd" or any(name != b"MTrk" for name, _, _ in found[1:]):
            raise ValueError(f"{path}: not a header and tracks alone")
        self.bytes = data
        self.tracks_start = found[1][1]
        self.track_ranges = [(start, end) for _, start, end in found[1:]]
        self.tracks = mido_tracks(path)
        self.spans = [event_spans(data, start, end) for start, end in self.track_ranges]
        for t, (messages, spans) in enumerate(zip(self.tracks, self.spans)):
            if len(messages) != len(spans):
                raise ValueError(f"{path}: track {t}: {len(spans)} events read, mido reads {len(messages)}")


# --- damage ------------------------------------------------------------------

class Case:
    """One song damaged once, repeatably from (seed, song, kind, round)."""

    def __init__(self, song, kind, round_, seed, before, after):
        self.song, self.kind, self.round = song, kind, round_
        self.start = len(before)  # of the song in the image
        rng = random.Random(f"{seed}/{song.name}/{kind}/{round_}")
        image = bytearray(before + song.bytes + after + trailer())
        damaged = []  # byte ranges in the song
        if kind < 2:
            # Inside the events of one track, the longer ones the likelier.
            count = 1 if kind == 0 else 3
            ranges = [(s + 8, e) for s, e in song.track_ranges if e - s - 8 >= count]
            start, end = rng.choices(ranges, weights=[e - s for s, e in ranges])[0]
            for at in sorted(rng.sample(range(start, end), count)):
                image[self.start + at] ^= 1 + rng.randrange(255)
                damaged.append((at, at + 1))
        else:
            # A whole sector within the song's tracks, at a multiple of 512
            # of the file.
            first = -(-(self.start + song.tracks_start) // SECTOR)
            last = (self.start + len(song.bytes)) // SECTOR - 1
            if last < first:
                raise ValueError(f"{song.name}: no whole sector within its tracks")
            sector = rng.randint(first, last) * SECTOR
            for at in range(sector, sector + SECTOR):
                if kind == 2:
                    image[at] = 0
                else:
                    image[at] = rng.choice([b for b in range(256) if b != ord("M")])
            damaged.append((sector - self.start, sector + SECTOR - self.start))
        self.image = bytes(image)
        self.damaged = damaged

    def label(self):
        return f"{self.song.name} / {KINDS[self.kind]} / round {self.round}"

    def offsets(self):
        return ", ".join(f"{self.start + a}" + (f"-{self.start + b - 1}" if b - a > 1 else "")
                         for a, b in self.damaged)


def touches(ranges, start, end):
    return any(start < b and a < end for a, b in ranges)


# --- counting ----------------------------------------------------------------

def lcs_pairs(song, copy):
    """Matched (song index, copy index) pairs of two message lists: the common
    start and end as they are (always part of a longest common subsequence),
    the middle aligned by difflib."""
    n, m = len(song), len(copy)
    head = 0
    while head < n and head < m and song[head] == copy[head]:
        head += 1
    tail = 0
    while tail < n - head and tail < m - head and song[n - 1 - tail] == copy[m - 1 - tail]:
        tail += 1
    pairs = [(i, i) for i in range(head)]
    middle = difflib.SequenceMatcher(None, song[head:n - tail], copy[head:m - tail], autojunk=False)
    for block in middle.get_matching_blocks():
        pairs.extend((head + block.a + k, head + block.b + k) for k in range(block.size))
    pairs.extend((n - tail + k, m - tail + k) for k in range(tail))
    return pairs


def later_time_left(song, t, damaged):
    """Per event of song track t, whether no damaged byte lies in the delta
    times after it (the End of Track's too): only then can a restored time
    bring it back to its tick, the delta before it being the one restored."""
    data, (start, end), spans = song.bytes, song.track_ranges[t], song.spans[t]
    # The End of Track's delta: after the last event, before its FF 2F 00.
    later = touches(damaged, spans[-1][1] if spans else start + 8, end - 3)
    left = [False] * len(spans)
    for i in range(len(spans) - 1, -1, -1):
        left[i] = not later
        first = spans[i][0]
        later = later or touches(damaged, first, read_vlq(data, first)[1])
    return left


def resumed_from(case, account):
    """Where, in the song's bytes, the events of a copy track resumed after a
    gap begin by the copy's account, when its time was restored; None
    otherwise. A track whose header lay in the damage is resumed whole."""
    if not account or not account.get("time_restored"):
        return None
    if account.get("header_wiped") or not account.get("gaps"):
        return -1
    gap = account["gaps"][0]
    return gap["at"] + gap["length"] - case.start


def count(case, copy_tracks, accounts=()):
    """The figures of one case, from the copy's tracks as mido reads them and
    the copy's account of each (from the JSON; none: no time restored)."""
    song = case.song
    figures = collections.Counter()
    damaged = []  # per song track, the damaged ranges in it
    for start, end in song.track_ranges:
        damaged.append([(a, b) for a, b in case.damaged if a < end and start < b])
    figures["song tracks"] = len(song.tracks)
    figures["copy tracks"] = len(copy_tracks)
    # Each copy track to the song track it shares most messages with; the
    # copy track sharing most is that track's own, any other is invented.
    song_counts = [collections.Counter(m for m, _ in track) for track in song.tracks]
    claims = collections.defaultdict(list)
    empty = 0  # copy tracks with no message: in place of a track lost, unless there are too many
    for c, track in enumerate(copy_tracks):
        counted = collections.Counter(m for m, _ in track)
        shares = [sum((counted & own).values()) for own in song_counts]
        best = max(range(len(shares)), key=lambda t: (shares[t], t == c)) if shares else 0
        if shares and shares[best] > 0:
            claims[best].append((shares[best], c))
        elif not track:
            empty += 1
        else:
            figures["tracks invented"] += 1
            figures["invented"] += len(track)
    figures["tracks invented"] += max(0, min(empty, len(copy_tracks) - len(song.tracks)))
    kept = [dict() for _ in song.tracks]  # song index -> copy tick
    own_copy = {}  # song track -> the copy track that is its own
    for t, claimants in claims.items():
        claimants.sort(key=lambda claim: (-claim[0], claim[1]))
        figures["tracks invented"] += len(claimants) - 1
        own = [m for m, _ in song.tracks[t]]
        for rank, (_, c) in enumerate(claimants):
            copy = copy_tracks[c]
            pairs = lcs_pairs(own, [m for m, _ in copy])
            fresh = [(i, j) for i, j in pairs if i not in kept[t]]
            for i, j in fresh:
                kept[t][i] = copy[j][1]
            figures["invented"] += len(copy) - len(fresh)
            if rank == 0:
                own_copy[t] = c
            if rank == 0 and not damaged[t]:
                figures["intact changed"] += copy != song.tracks[t]
    for t, track in enumerate(song.tracks):
        if not damaged[t]:
            figures["intact tracks"] += 1
            figures["intact changed"] += t not in claims  # lost whole
            continue
        figures["damaged tracks"] += 1
        first = min(a for a, _ in damaged[t])
        c = own_copy.get(t)
        resumed_at = resumed_from(case, accounts[c] if c is not None and c < len(accounts) else None)
        figures["time restored"] += resumed_at is not None
        time_left = later_time_left(song, t, damaged[t]) if resumed_at is not None else []
        for i, ((_, tick), (start, end)) in enumerate(zip(track, song.spans[t])):
            if touches(damaged[t], start, end):
                continue
            figures["recoverable"] += 1
            if i not in kept[t]:
                continue
            figures["kept"] += 1
            if start >= first:
                figures["resumed"] += 1
                figures["ticks kept"] += kept[t][i] == tick
            if resumed_at is not None and start >= resumed_at and time_left[i]:
                figures["timed"] += 1
                figures["at tick"] += kept[t][i] == tick
    return figures


def check_counting(case):
    """The song itself as its copy must count as all kept, nothing invented,
    all at their tick (with its time restored from the start of every track
    too); with a track doubled, as one track invented."""
    restored = [{"time_restored": True, "header_wiped": True, "gaps": []}] * len(case.song.tracks)
    ideal = count(case, case.song.tracks, restored)
    doubled = count(case, case.song.tracks + case.song.tracks[-1:])
    if (ideal["kept"] != ideal["recoverable"] or ideal["invented"] or ideal["ticks kept"] != ideal["resumed"]
            or ideal["at tick"] != ideal["timed"] or ideal["time restored"] != ideal["damaged tracks"]
            or ideal["intact changed"] or ideal["tracks invented"] or doubled["tracks invented"] != 1
            or doubled["invented"] != len(case.song.tracks[-1])):
        raise AssertionError(f"{case.label()}: the counting is wrong: {dict(ideal)}, {dict(doubled)}")


def run_case(args):
    """Damages, repairs and counts one case; returns its label and figures."""
    song_path, kind, round_, seed, cli, work = args
    song = load_song(song_path)
    case = Case(song, kind, round_, seed, *wrappers(seed))
    folder = pathlib.Path(work) / f"{song.name}-{kind}-{round_}"
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    image = folder / "damaged.mfb"
    image.write_bytes(case.image)
    figures = collections.Counter()
    try:
        run = subprocess.run([cli, "--playable", "--create-1-seq", "--json", str(image)], cwd=folder,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        failure = run.stderr.decode(errors="replace").strip() if run.returncode else ""
    except subprocess.TimeoutExpired:
        failure = "no end after 120 s"
    accounts = []
    if not failure:
        try:
            accounts = copy_account(run.stdout)
        except (ValueError, KeyError, TypeError) as error:
            failure = f"the repair's JSON: {error}"
    copy_tracks = []
    if failure:
        figures["repair failed"] += 1
    elif not (folder / COPY_NAME).exists():
        figures["no copy"] += 1
    else:
        try:
            copy_tracks = mido_tracks(folder / COPY_NAME)
        except Exception as error:
            failure = f"mido: {error}"
            figures["mido fails"] += 1
        try:
            read = subprocess.run(["midicsv", str(folder / COPY_NAME)], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, timeout=10)
            figures["midicsv fails"] += bool(read.returncode or read.stderr)
        except subprocess.TimeoutExpired:
            figures["midicsv fails"] += 1
    figures["cases"] += 1
    figures += count(case, copy_tracks, accounts)
    check_counting(case)
    shutil.rmtree(folder, ignore_errors=True)
    return (song_path, kind, round_), case.offsets(), failure, figures


def copy_account(stdout):
    """The account of each track of the song's copy, from the repair's JSON."""
    for sequence in json.loads(stdout)["sequences"]:
        for copy in sequence["playable"]:
            if pathlib.Path(copy["path"]).name == COPY_NAME:
                return copy["tracks"]
    return []


_songs = {}
_wrappers = {}


def load_song(path):
    if path not in _songs:
        _songs[path] = Song(pathlib.Path(path))
    return _songs[path]


def wrappers(seed):
    if seed not in _wrappers:
        _wrappers[seed] = (generated_sequence(f"{seed}/before"), generated_sequence(f"{seed}/after"))
    return _wrappers[seed]


# --- report ------------------------------------------------------------------

def share(part, whole, empty=100.0):
    return 100.0 * part / whole if whole else empty


def goals_of(f):
    """Each goal of a kind: (name, met)."""
    return [
        (f"kept {share(f['kept'], f['recoverable']):.1f}% >= {KEPT_GOAL:g}%",
         share(f["kept"], f["recoverable"]) >= KEPT_GOAL),
        (f"invented {share(f['invented'], f['kept'], 0.0):.2f}% <= {INVENTED_GOAL:g}%",
         share(f["invented"], f["kept"], 0.0 if not f["invented"] else 100.0) <= INVENTED_GOAL),
        at_tick_goal(f),
        (f"intact changed {f['intact changed']} = 0", f["intact changed"] == 0),
        (f"tracks invented {f['tracks invented']} = 0", f["tracks invented"] == 0),
    ]


def at_tick_goal(f):
    """The time goal of a kind, met where no event is timed."""
    if not f["timed"]:
        return ("at their tick: no track's time restored" if not f["time restored"] else
                "at their tick: no resumed event's later delta times left"), True
    at_tick = share(f["at tick"], f["timed"])
    return (f"at their tick {f['at tick']}/{f['timed']} = {at_tick:.1f}% >= {AT_TICK_GOAL:g}%",
            at_tick >= AT_TICK_GOAL)


def print_table(by_kind, songs, rounds):
    print(f"real music: {songs} songs of openttd-openmsx, each the middle sequence of an All Sequence "
          f"file, {rounds} round(s) a kind; the copies read with mido, counted strictly")
    print("  recoverable: events of the damaged tracks wholly outside the damaged bytes; kept: of them, "
          "in the copy (an LCS); invented: every other message of the copy, in any track; resumed, ticks "
          "kept: kept events after the first damaged byte of their track, those at their tick; restored: "
          "damaged tracks whose time the copy's account says it restored; timed, at tick: their events "
          "resumed after the gap whose later delta times the damage left, those at their tick (the goal); "
          "intact changed: tracks without a damaged byte whose messages or ticks differ")
    header = (f"  {'':20} {'cases':>5} {'dmg tr':>6} {'recov.':>7} {'kept':>7} {'%':>6} "
              f"{'invented':>8} {'%':>6} {'resumed':>7} {'ticks kept':>10} {'%':>6} {'restored':>8} "
              f"{'timed':>6} {'at tick':>7} {'%':>6} {'intact':>6} "
              f"{'changed':>7} {'tracks':>11} {'invented':>8} {'unread':>6}")
    print(header)
    total = collections.Counter()
    for kind, name in enumerate(KINDS):
        f = by_kind[kind]
        total += f
        print_row(name, f)
    print_row("all", total)
    met = True
    for kind, name in enumerate(KINDS):
        goals = goals_of(by_kind[kind])
        met = met and all(ok for _, ok in goals)
        print(f"  goals, {name}: " + "; ".join(f"{text} {'met' if ok else 'MISSED'}" for text, ok in goals))
    return met


def print_row(name, f):
    unread = f["repair failed"] + f["no copy"] + f["mido fails"] + f["midicsv fails"]
    print(f"  {name:20} {f['cases']:5} {f['damaged tracks']:6} {f['recoverable']:7} {f['kept']:7} "
          f"{share(f['kept'], f['recoverable']):5.1f}% {f['invented']:8} "
          f"{share(f['invented'], f['kept'], 0.0):5.2f}% {f['resumed']:7} {f['ticks kept']:10} "
          f"{share(f['ticks kept'], f['resumed']):5.1f}% {f['time restored']:8} {f['timed']:6} "
          f"{f['at tick']:7} {share(f['at tick'], f['timed']):5.1f}% {f['intact tracks']:6} {f['intact changed']:7} "
          f"{f['copy tracks']:5}/{f['song tracks']:<5} {f['tracks invented']:8} {unread:6}")


def print_worst(results, worst, seed, work):
    """The worst cases, and their damaged files kept to reproduce them."""
    def badness(result):
        # Events lost and invented, against those there were to keep.
        _, _, failure, f = result
        wrong = f["recoverable"] - f["kept"] + f["invented"]
        return (not failure, -wrong / max(f["recoverable"], 1), share(f["at tick"], f["timed"]))
    ranked = sorted(results, key=badness)[:worst]
    keep = pathlib.Path(work) / "worst"
    shutil.rmtree(keep, ignore_errors=True)
    keep.mkdir(parents=True)
    print(f"worst {len(ranked)} cases, by events lost and invented (kept %, invented, at their tick, damaged "
          f"offsets in the file); their files under {keep}, to run with seqwright-cli --playable "
          f"--create-1-seq --report:")
    for rank, ((song_path, kind, round_), offsets, failure, f) in enumerate(ranked, 1):
        song = load_song(song_path)
        case = Case(song, kind, round_, seed, *wrappers(seed))
        # A folder each: the repair writes its files beside the input.
        name = f"{rank:02}-{song.name}-{kind}-{round_}"
        (keep / name).mkdir()
        (keep / name / "damaged.mfb").write_bytes(case.image)
        print(f"  {rank:2} {name + '/damaged.mfb':48} {KINDS[kind]}: kept {f['kept']}/{f['recoverable']} "
              f"({share(f['kept'], f['recoverable']):.1f}%), invented {f['invented']}, at their tick "
              f"{f['at tick']}/{f['timed']} (ticks kept {f['ticks kept']}/{f['resumed']}), intact changed {f['intact changed']}, tracks "
              f"{f['copy tracks']}/{f['song tracks']}; damaged {offsets}"
              + (f"; {failure}" if failure else ""))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--songs", required=True, help="folder of the .mid files")
    parser.add_argument("--work", required=True)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--song-count", type=int, default=0, help="the first N songs only (0: all)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--worst", type=int, default=0, help="list the worst N cases, keep their files")
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    args = parser.parse_args()
    args.cli = os.path.abspath(args.cli)
    args.work = os.path.abspath(args.work)

    songs = sorted(str(p) for p in pathlib.Path(args.songs).glob("*.mid"))
    if args.song_count:
        # Spread over the whole set, first and last included where they fit:
        # songs of every composer and manner, not the first few by name.
        step = max(1, -(-len(songs) // args.song_count))
        songs = songs[::step][:args.song_count]
    if not songs:
        print(f"no songs in {args.songs}", file=sys.stderr)
        return 2
    began = time.monotonic()
    jobs = [(song, kind, round_, args.seed, args.cli, args.work)
            for song in songs for kind in range(len(KINDS)) for round_ in range(args.rounds)]
    with multiprocessing.Pool(args.jobs) as pool:
        results = pool.map(run_case, jobs, chunksize=1)
    by_kind = collections.defaultdict(collections.Counter)
    for (_, kind, _), _, failure, figures in results:
        by_kind[kind] += figures
        if failure:
            print(f"  {failure}", file=sys.stderr)
    met = print_table(by_kind, len(songs), args.rounds)
    if args.worst:
        print_worst(results, args.worst, args.seed, args.work)
    print(f"real music: {len(results)} cases in {time.monotonic() - began:.1f} s; goals "
          f"{'met' if met else 'MISSED'}")
    unread = sum(f["repair failed"] + f["no copy"] + f["mido fails"] + f["midicsv fails"]
                 for _, _, _, f in results)
    return 0 if met and not unread else 1


if __name__ == "__main__":
    sys.exit(main())
