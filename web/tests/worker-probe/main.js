// Sends each chosen file to the worker and keeps every message it answers
// with, for the test to read (window.probe).
import { createRepairWorker } from '../../page/worker-client.js';

const probe = { messages: [], worker: null };
window.probe = probe;
const state = document.getElementById('state');

function start() {
    probe.worker = createRepairWorker();
    probe.worker.onmessage = (event) => {
        probe.messages.push(event.data);
        state.textContent = event.data.type;
    };
    probe.worker.onerror = (event) => {
        probe.messages.push({ type: 'worker-error', message: event.message });
    };
}
probe.restart = () => {
    probe.worker.terminate();
    probe.messages = [];
    start();
};
start();

let next = 1;
document.getElementById('file').addEventListener('change', async (event) => {
    for (const file of event.target.files) {
        const bytes = await file.arrayBuffer();
        const options = {
            create1Seq: document.getElementById('create1Seq').checked,
            playable: document.getElementById('playable').checked,
        };
        probe.worker.postMessage({ type: 'repair', id: next++, name: file.name, bytes, options }, [bytes]);
    }
});
