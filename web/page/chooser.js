// The drop zone: a button that opens the file chooser, and a place to drop
// files on. Folders are told apart here, where the browser still says
// which dropped item is one.

/** Calls `onChosen([{file, isFolder}])` for every choice or drop. */
export function setUpChooser(zone, input, onChosen) {
  zone.addEventListener('click', () => input.click());
  input.addEventListener('change', () => {
    const files = [...input.files].map((file) => ({ file, isFolder: false }));
    // Cleared, so that choosing the same file again is a choice too.
    input.value = '';
    if (files.length > 0) onChosen(files);
  });
  zone.addEventListener('dragover', (event) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
    zone.classList.add('dragging');
  });
  zone.addEventListener('dragleave', () => zone.classList.remove('dragging'));
  zone.addEventListener('drop', (event) => {
    event.preventDefault();
    zone.classList.remove('dragging');
    const chosen = [];
    for (const item of event.dataTransfer.items) {
      if (item.kind !== 'file') continue;
      const entry = item.webkitGetAsEntry?.();
      const file = item.getAsFile();
      if (file) chosen.push({ file, isFolder: Boolean(entry?.isDirectory) });
    }
    if (chosen.length > 0) onChosen(chosen);
  });
  // A file dropped beside the zone must not replace the page.
  for (const type of ['dragover', 'drop']) window.addEventListener(type, (event) => event.preventDefault());
}
