// The drop zone: a button that opens the file chooser, and a place to drop
// files and folders on. Folders are told apart here, where the browser still
// says which dropped item is one, and walked for the files the page repairs.

import { CHOSEN_EXTENSIONS } from './file-kinds.js';
import { walkFolder } from './folder-walk.js';

/**
 * Calls `onChosen([File], folders)` for every choice or drop;
 * `folders` tells of each folder walked: `[{name, taken, skipped, outputs, unreadable}]`.
 * `onWalking()` is told when a drop's folders start to be read.
 */
export function setUpChooser(zone, input, onChosen, onWalking = () => {}) {
  input.accept = CHOSEN_EXTENSIONS.join(',');
  zone.addEventListener('click', () => input.click());
  input.addEventListener('change', () => {
    const files = [...input.files];
    // Cleared, so that choosing the same file again is a choice too.
    input.value = '';
    if (files.length > 0) onChosen(files, []);
  });
  zone.addEventListener('dragover', (event) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
    zone.classList.add('dragging');
  });
  zone.addEventListener('dragleave', () => zone.classList.remove('dragging'));
  zone.addEventListener('drop', async (event) => {
    event.preventDefault();
    zone.classList.remove('dragging');
    // The items are gone once the event is over: everything of them is taken now.
    const dropped = [];
    for (const item of event.dataTransfer.items) {
      if (item.kind !== 'file') continue;
      const entry = item.webkitGetAsEntry?.() ?? null;
      const file = item.getAsFile();
      if (entry?.isDirectory) dropped.push({ folder: entry, file });
      else if (file) dropped.push({ file });
    }
    if (dropped.some(({ folder }) => folder)) onWalking();
    const chosen = [];
    const folders = [];
    for (const { folder, file } of dropped) {
      if (!folder) {
        chosen.push(file);
        continue;
      }
      const found = await walkFolder(folder);
      chosen.push(...found.files);
      folders.push({ name: folder.name, taken: found.files.length, skipped: found.skipped, outputs: found.outputs, unreadable: found.unreadable });
    }
    onChosen(chosen, folders);
  });
  // A file dropped beside the zone must not replace the page.
  for (const type of ['dragover', 'drop']) window.addEventListener(type, (event) => event.preventDefault());
}
