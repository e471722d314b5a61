// The batch zip's folder names: one per input, none unpacked over another.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { diskName, FolderNames } from '../page/names.js';

test('inputs whose names one disk takes for the same get folders of their own', () => {
  const folders = new FolderNames();
  const taken = ['a.mfb', 'a.MFB', 'A.mfb', 'b.mfb', 'a.mfb', 'Caf\u00e9.mfb', 'Cafe\u0301.mfb'].map(
    (name) => folders.take(name),
  );
  assert.deepEqual(taken, [
    'a.mfb',
    'a.MFB (2)',
    'A.mfb (3)',
    'b.mfb',
    'a.mfb (4)',
    'Caf\u00e9.mfb',
    'Cafe\u0301.mfb (2)',
  ]);
});

test('names in a zip lose what Windows refuses, as a browser cleans a download', () => {
  const cases = [
    ['a\\b FIXED.mfb', 'a_b FIXED.mfb'],
    ['say "hi" <now>: a|b? *.mfb', 'say _hi_ _now__ a_b_ _.mfb'],
    ['tab\there\nline.mfb', 'tab_here_line.mfb'],
    ['evil\u202Ebfm.exe', 'evil_bfm.exe'],
    ['trailing. . ', 'trailing'],
    ['CON.mfb', '_CON.mfb'],
    ['lpt1', '_lpt1'],
    ['...', '_'],
    ['Ñandú 日本.mfb', 'Ñandú 日本.mfb'],
  ];
  assert.deepEqual(cases.map(([name]) => diskName(name)), cases.map(([, clean]) => clean));
});

test('two inputs one name once cleaned get folders of their own', () => {
  const folders = new FolderNames();
  assert.deepEqual(['a<b.mfb', 'a>b.mfb', 'A_b.mfb'].map((name) => folders.take(name)), ['a_b.mfb', 'a_b.mfb (2)', 'A_b.mfb (3)']);
});
