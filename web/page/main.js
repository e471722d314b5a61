// The page: files chosen or dropped become sections, each repaired in turn
// in the engine's worker, with the options as they were when it was chosen.

import { createRepairWorker } from './worker-client.js';
import { setUpChooser } from './chooser.js';
import { ChosenFiles, folderNoteOf, readFailureOf, refusalOf } from './input-checks.js';
import { FileSection } from './file-section.js';
import { FolderNames } from './names.js';
import { RepairQueue } from './repair-queue.js';
import { renderMidiResult } from './midi-view.js';
import { renderResult } from './result-view.js';
import { appendWithNames } from './isolated.js';
import { treeOf, zipButton } from './downloads.js';
import { BatchOverview } from './overview.js';
import { Synth } from './synth.js';

const BATCH_ZIP_NAME = 'Seqwright files.zip';

function setUpPage() {
  const queue = new RepairQueue(createRepairWorker);
  const synth = new Synth();
  const chosenFiles = new ChosenFiles();
  const folders = new FolderNames();
  const batch = []; // {section, folder, files} of every file in the order chosen; files once repaired
  let sectionCount = 0;

  const results = document.getElementById('results');
  const batchButton = document.getElementById('download-all-files');
  const overview = new BatchOverview(document.getElementById('overview'), batchButton);
  const create1Seq = document.getElementById('create-1-seq');
  const playable = document.getElementById('playable');

  zipButton(batchButton, BATCH_ZIP_NAME, () => {
    const zipped = new Set(overview.zipped().map(({ section }) => section));
    const tree = {};
    for (const { section, folder, files } of batch) {
      if (files && zipped.has(section)) tree[folder] = treeOf(files);
    }
    return tree;
  });

  const choose = (file) => {
    sectionCount += 1;
    let id = null;
    const section = new FileSection(results, {
      name: file.name,
      index: sectionCount,
      onCancel: () => {
        queue.cancel(id);
        section.fail('Cancelled: nothing of this file is offered.', null, 'cancelled');
      },
      onState: () => overview.update(),
    });
    const refusal = refusalOf(file);
    if (refusal) {
      overview.add(section, null);
      section.fail(refusal.text, refusal.code);
      return;
    }
    const folder = folders.take(file.name);
    const entry = { section, folder, files: null };
    batch.push(entry);
    overview.add(section, folder);
    for (const remark of chosenFiles.remarksOn(file, folder)) section.note(remark);
    section.waiting();
    id = queue.add({
      name: file.name,
      options: { create1Seq: create1Seq.checked, playable: playable.checked },
      file,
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
        section.finish('Preparing the downloads.');
        entry.files = result.kind === 'midi'
          ? await renderMidiResult(section, result, synth, file)
          : await renderResult(section, result, synth);
        section.finish('');
        section.done();
      },
    });
  };

  const dropNote = document.getElementById('drop-note');
  const showDropNote = (text) => {
    dropNote.replaceChildren();
    if (text) appendWithNames(dropNote, text);
    dropNote.hidden = !text;
  };
  setUpChooser(document.getElementById('drop-zone'), document.getElementById('file-input'), (chosen, folders) => {
    showDropNote(folderNoteOf(folders));
    for (const file of chosen) choose(file);
  }, () => showDropNote('Reading the folders dropped.'));
}

setUpPage();
