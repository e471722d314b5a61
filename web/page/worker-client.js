// Starts the repair worker. The one-file page carries the worker's source in
// an element of its own (a page opened from the disk may fetch nothing, so
// not worker.js either) and starts it from a Blob; the served page starts
// worker.js beside it.
const INLINED_SOURCE_ID = 'seqwright-worker-source';

export function createRepairWorker() {
    const inlined = document.getElementById(INLINED_SOURCE_ID);
    if (inlined === null) return new Worker('worker.js');
    const url = URL.createObjectURL(new Blob([inlined.textContent], { type: 'text/javascript' }));
    const worker = new Worker(url);
    // The first message comes once the script has loaded: the URL is no longer needed.
    worker.addEventListener('message', () => URL.revokeObjectURL(url), { once: true });
    return worker;
}
