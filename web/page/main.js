// The page: files chosen or dropped become sections, each repaired in turn
// in the engine's worker, with the options as they were when it was chosen.

import { createRepairWorker } from './worker-client.js';
import { setUpChooser } from './chooser.js';
import { ChosenFiles, readFailureOf, refusalOf } from './input-checks.js';
import { FileSection } from './file-section.js';
import { FolderNames } from './names.js';
import { RepairQueue } from './repair-queue.js';
import { renderResult } from './result-view.js';
import { zipButton } from './downloads.js';
import { Synth } from './synth.js';

const BATCH_ZIP_NAME = 'Seqwright files.zip';

function setUpPage() {
  const queue = new RepairQueue(createRepairWorker);
  const synth = new Synth();
  const chosenFiles = new ChosenFiles();
  const folders = new FolderNames();
  const batch = []; // {folder, files} of every file in the order chosen; files once repaired
  let sectionCount = 0;

  const results = document.getElementById('results');
  const batchButton = document.getElementById('download-all-files');
  const create1Seq = document.getElementById('create-1-seq');
  const playable = document.getElementById('playable');

  zipButton(batchButton, BATCH_ZIP_NAME, () => {
    const tree = {};
    for (const { folder, files } of batch) {
      if (!files) continue;
      tree[folder] = {};
      for (const { name, blob } of files) tree[folder][name] = blob;
    }
    return tree;
  });

  const choose = ({ file, isFolder }) => {
    sectionCount += 1;
    let id = null;
    const section = new FileSection(results, {
      name: file.name,
      index: sectionCount,
      onCancel: () => {
        queue.cancel(id);
        section.finish('Cancelled: nothing of this file is offered.');
        section.done();
      },
    });
    const refusal = refusalOf({ file, isFolder });
    if (refusal) {
      section.fail(refusal.text, refusal.code);
      return;
    }
    const folder = folders.take(file.name);
    const entry = { folder, files: null };
    batch.push(entry);
    for (const remark of chosenFiles.remarksOn(file, folder)) section.note(remark);
    section.waiting();
    id = queue.add({
      name: file.name,
      options: { create1Seq: create1Seq.checked, playable: playable.checked },
      read: () => file.arrayBuffer(),
      onStart: () => section.reading(),
      onReadFailed: (error) => {
        const failure = readFailureOf(file.name, error);
        section.fail(failure.text, failure.code);
      },
      onProgress: (percent) => section.repairing(percent),
      onError: (message) => section.fail(message, 'engine_error'),
      onDone: async (result) => {
        if (!result.ok) {
          section.fail(result.failure, result.failureCode);
          return;
        }
        section.finish('Repaired. Preparing the downloads.');
        entry.files = await renderResult(section, result, synth);
        section.finish('Repaired.');
        batchButton.hidden = false;
        section.done();
      },
    });
  };

  setUpChooser(document.getElementById('drop-zone'), document.getElementById('file-input'), (chosen) => {
    for (const entry of chosen) choose(entry);
  });
}

setUpPage();
