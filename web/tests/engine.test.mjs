// The page's engine (the WebAssembly build, under node) against the native
// seqwright-cli on every input of tests/fuzz/regressions, with and without
// --create-1-seq and --playable: the same outputs (names and bytes), the same
// standard output (the summary and report texts), the same JSON line and the
// same failure. The command line is given the bare name in its folder, so
// it shows bare names, as the page does.
//
//   SEQWRIGHT_CLI=build/native/cli/seqwright-cli \
//   SEQWRIGHT_WEB_ENGINE=build/web/engine/web node --test web/tests/engine.test.mjs

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { availableParallelism, tmpdir } from 'node:os';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { isMidiName, isOwnOutputName } from '../page/file-kinds.js';
import { midiCases } from './midi-fixtures.mjs';
import { loadEngine, REPO } from './web-build.mjs';

const CLI = process.env.SEQWRIGHT_CLI ?? join(REPO, 'build/native/cli/seqwright-cli');
const REGRESSIONS = join(REPO, 'tests/fuzz/regressions');
// A damaged input: a foreign byte first, and a sequence 2 a track short that is saved apart.
const SAMPLE = () => new Uint8Array(readFileSync(join(REGRESSIONS, '0a79e8b1c4f3ad1d538752c64d39b1dfc409f9a5')));

const OPTION_SETS = [
    { create1Seq: false, playable: false },
    { create1Seq: true, playable: false },
    { create1Seq: false, playable: true },
    { create1Seq: true, playable: true },
];

let engine;
let scratch;
let runs = 0;

before(async () => {
    engine = await loadEngine();
    // The command line flushes every output to the disk; in memory that costs nothing.
    const parent = existsSync('/dev/shm') ? '/dev/shm' : tmpdir();
    scratch = mkdtempSync(join(parent, 'seqwright-engine-test-'));
});
after(() => rmSync(scratch, { recursive: true, force: true }));

function flagsOf({ create1Seq, playable }) {
    return [...(create1Seq ? ['--create-1-seq'] : []), ...(playable ? ['--playable'] : [])];
}

// Runs the program to its end: its exit status and both streams.
function run(program, args, cwd) {
    return new Promise((done, failed) => {
        const child = spawn(program, args, { cwd });
        const out = [];
        const err = [];
        child.stdout.on('data', (chunk) => out.push(chunk));
        child.stderr.on('data', (chunk) => err.push(chunk));
        child.on('error', failed);
        child.on('close', (status) =>
            done({ status, stdout: Buffer.concat(out).toString('utf8'), stderr: Buffer.concat(err).toString('utf8') }),
        );
    });
}

// The native command line on a copy of the bytes in a folder of its own,
// given the bare name.
async function native(name, bytes, options, mode) {
    const folder = join(scratch, String(++runs));
    mkdirSync(folder);
    writeFileSync(join(folder, name), bytes);
    const { status, stdout, stderr } = await run(CLI, [...flagsOf(options), mode, '--', name], folder);
    const outputs = new Map();
    for (const file of readdirSync(folder)) {
        if (file !== name) outputs.set(file, readFileSync(join(folder, file)));
    }
    rmSync(folder, { recursive: true, force: true });
    return { status, stdout, stderr, outputs };
}

// Every difference between the engine's result and the command line's, in words.
async function differences(name, bytes, options) {
    const found = [];
    const result = engine.repair(name, bytes, options, () => {});
    if (result.error !== undefined) return [`unexpected failure: ${result.error}`];
    const [withReport, json] = await Promise.all([
        native(name, bytes, options, '--report'),
        native(name, bytes, options, '--json'),
    ]);

    const stdoutLines = [...result.lines, ...result.reportLines].map((line) => `${line}\n`).join('');
    if (stdoutLines !== withReport.stdout) found.push(`standard output:\n${stdoutLines}\n---\n${withReport.stdout}`);
    if (result.reportJson !== json.stdout) found.push(`JSON line:\n${result.reportJson}---\n${json.stdout}`);
    const failure = result.ok ? '' : `seqwright-cli: ${result.failure}\n`;
    if (failure !== withReport.stderr) found.push(`failure: ${JSON.stringify(failure)} against ${JSON.stringify(withReport.stderr)}`);
    const line = JSON.parse(result.reportJson);
    if (line.exit_status !== json.status) found.push(`exit status ${json.status}`);
    if (result.failureCode !== line.failure_code) found.push(`failure code ${result.failureCode}`);

    const names = result.outputs.map((output) => output.name);
    const nativeNames = [...withReport.outputs.keys()];
    if ([...names].sort().join('|') !== [...nativeNames].sort().join('|')) {
        found.push(`outputs ${names.join(', ')} against ${nativeNames.join(', ')}`);
    }
    for (const { name: output, bytes: written } of result.outputs) {
        const expected = withReport.outputs.get(output);
        if (expected && !expected.equals(Buffer.from(written))) found.push(`${output}: other bytes`);
    }
    const first = line.kind === 'midi' ? line.files[0] : line.fixed;
    if (result.ok && names[0] !== first) found.push(`${first} does not come first`);
    return found.map((text) => `${name} ${flagsOf(options).join(' ')}: ${text}`);
}

// The differences of every case, a few command lines at a time.
async function differencesOfAll(cases, options) {
    const found = [];
    let next = 0;
    const worker = async () => {
        while (next < cases.length) {
            const [name, bytes] = cases[next++];
            found.push(...(await differences(name, bytes, options)));
        }
    };
    await Promise.all(Array.from({ length: Math.max(1, availableParallelism() / 2) }, worker));
    return found;
}

describe('the web engine writes what seqwright-cli writes', () => {
    const inputs = readdirSync(REGRESSIONS).sort();

    for (const options of OPTION_SETS) {
        test(`every regression input, ${flagsOf(options).join(' ') || 'no options'}`, async () => {
            assert.ok(inputs.length > 0, `no inputs in ${REGRESSIONS}`);
            const cases = inputs.map((input) => [input, new Uint8Array(readFileSync(join(REGRESSIONS, input)))]);
            const found = await differencesOfAll(cases, options);
            assert.deepEqual(found.slice(0, 5), []);
        });
    }

    // Names as a user's files have them (letters beyond ASCII, blanks, a
    // name the FIXED name keeps whole, a backslash), and a file that cannot
    // be repaired.
    test('names of any letters, and an empty file', async () => {
        const cases = [
            ['Ñandú 日本.mfb', SAMPLE()],
            ['two  blanks .MFB', SAMPLE()],
            ['song', SAMPLE()],
            ['a\\b.mfb', SAMPLE()],
            ['empty.mfb', new Uint8Array()],
        ];
        const found = await differencesOfAll(cases, OPTION_SETS[3]);
        assert.deepEqual(found, []);
        const empty = engine.repair('empty.mfb', new Uint8Array(), OPTION_SETS[0], () => {});
        assert.deepEqual([empty.ok, empty.failureCode], [false, 'empty_input']);
    });

    // A MIDI file of every kind of damage the repair handles, and files that
    // are not MIDI; an All Sequence file under a MIDI name is one too.
    test('MIDI files, damaged in every way, and files that are not MIDI', async () => {
        const cases = [...midiCases(), ['smf_2.mid', SAMPLE()]];
        const found = await differencesOfAll(cases, OPTION_SETS[3]);
        assert.deepEqual(found, []);
        const kinds = cases.map(([name, bytes]) => {
            const result = engine.repair(name, bytes, OPTION_SETS[0], () => {});
            return [name, result.kind, result.ok && (result.sound ? 'sound' : 'repaired'), result.failureCode];
        });
        const expected = (name) => {
            if (['empty.mid', 'page.mid', 'song.mid'].includes(name)) return [name, 'midi', false, 'not_midi'];
            return [name, 'midi', ['well formed.mid', 'karaoke chunk.kar'].includes(name) ? 'sound' : 'repaired', null];
        };
        assert.deepEqual(kinds, cases.map(([name]) => expected(name)));
    });

    // The page picks files by the engine's rule (a dropped folder, the chooser).
    test("the page's rule of MIDI names is the engine's", () => {
        const names = ['a.mid', 'A.MID', 'b.Midi', 'c.kar', 'd.SMF', 'e.rmi', 'f.mfb', 'g.mid.txt', '.mid', 'h.',
            'i', 'smf_2 playable.mid', 'j.mi', 'k.\u212Aar', 'a\\b.mid', 'l .mid'];
        assert.deepEqual(names.map(isMidiName), names.map((name) => engine.isMidiFileName(name)));
        assert.deepEqual(names.filter(isMidiName), ['a.mid', 'A.MID', 'b.Midi', 'c.kar', 'd.SMF', 'e.rmi',
            'smf_2 playable.mid', 'a\\b.mid', 'l .mid']);
    });

    test("the page's rule of the names a repair writes is the engine's", () => {
        const names = ['a FIXED.mfb', 'a fixed.MFB', 'aFIXED.mfb', 'smf_0.mid', 'smf_12 playable.mid', 'smf_3.2 playable.mid',
            'smf_03.mid', 'smf_3.02 playable.mid', 'smf_3.2.mid', 'smf_12345678901.mid', 'SMF_1.mid', 'song repaired.mid',
            'song repaired 2.mid', 'song repaired 02.mid', 'song repaired .mid', 'song repaired 3.kar', 'song repaired.KAR', 'song repaired.MID', 'song repaired x.mid',
            'repaired.mid', 'a repaired b repaired.mid', 'song.mid', 'b.mfb'];
        assert.deepEqual(names.map(isOwnOutputName), names.map((name) => engine.isOwnOutputName(name)));
        assert.deepEqual(names.filter(isOwnOutputName), ['a FIXED.mfb', 'a fixed.MFB', 'smf_0.mid', 'smf_12 playable.mid',
            'smf_3.2 playable.mid', 'song repaired.mid', 'song repaired 2.mid', 'song repaired 02.mid', 'song repaired 3.kar', 'a repaired b repaired.mid']);
    });
});

