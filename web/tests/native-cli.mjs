// What the native seqwright-cli makes of an input, in the shape of the web
// worker's result: the page's outputs are checked against it byte for byte.

import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

export const ROOT = resolve(import.meta.dirname, '../..');
export const NATIVE_CLI = process.env.SEQWRIGHT_CLI ?? join(ROOT, 'build/native/cli/seqwright-cli');

function run(folder, args) {
  const run = spawnSync(NATIVE_CLI, args, { cwd: folder, encoding: 'utf8' });
  if (run.error) throw run.error;
  // Paths come out absolute: the page gives bare names.
  return run.stdout.split(`${folder}/`).join('');
}

const linesOf = (text) => text.split('\n').slice(0, -1);

/** `{ok, failure, lines, reportLines, report, reportJson, outputs: [{name, bytes: Buffer}]}`. */
export function repairNatively(name, bytes, { create1Seq = false, playable = false } = {}) {
  const folder = mkdtempSync(join(tmpdir(), 'seqwright-native-'));
  try {
    writeFileSync(join(folder, name), bytes);
    const options = [...(create1Seq ? ['--create-1-seq'] : []), ...(playable ? ['--playable'] : [])];
    const lines = linesOf(run(folder, [...options, '--', name]));
    const reportLines = linesOf(run(folder, [...options, '--report', '--', name])).slice(lines.length);
    const reportJson = run(folder, [...options, '--json', '--', name]);
    const report = JSON.parse(reportJson);
    let names = [];
    if (report.ok) names = report.kind === 'midi' ? report.files : [report.fixed, ...report.sequences.flatMap((sequence) => sequence.files)];
    const outputs = names.map((output) => ({ name: output, bytes: readFileSync(join(folder, output)) }));
    return { ok: report.ok, failure: report.failure, lines, reportLines, report, reportJson, outputs };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
