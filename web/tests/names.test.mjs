// The batch zip's folder names: one per input, none unpacked over another.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { FolderNames } from '../page/names.js';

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
