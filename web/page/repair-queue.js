// Runs the repairs one at a time in the engine's worker. Cancel ends the
// worker (a repair cannot be interrupted otherwise) and starts a fresh one
// for the files still waiting. So does a large file done: the engine's
// memory grows to what the file needed and never shrinks, and only a fresh
// worker gives it back.

// Inputs from this size on leave a worker too large to keep.
const FRESH_WORKER_AFTER = 32 * 1024 * 1024;

export class RepairQueue {
  #createWorker;
  #worker = null;
  #ready = null;
  #waiting = [];
  #running = null;
  #nextId = 1;

  /** `createWorker()` gives a new engine worker (worker-client.js). */
  constructor(createWorker) {
    this.#createWorker = createWorker;
    // Started at once: the engine is ready by the time a file is chosen.
    this.#start();
  }

  /**
   * Queues a job: `{name, options, file, onStart(), onReadFailed({name,
   * message}), onProgress(percent), onDone(result), onError(message)}`. The
   * worker reads the file itself, a piece at a time, into the engine: the
   * page never holds the input.
   * Returns its id, for cancel().
   */
  add(job) {
    const id = this.#nextId++;
    this.#waiting.push({ ...job, id });
    this.#pump();
    return id;
  }

  /** Stops a job, waiting or running; it reports nothing more. */
  cancel(id) {
    this.#waiting = this.#waiting.filter((job) => job.id !== id);
    if (this.#running?.id !== id) return;
    this.#running = null;
    this.#worker?.terminate();
    this.#start();
    this.#pump();
  }

  #start() {
    const worker = this.#createWorker();
    this.#worker = worker;
    this.#ready = new Promise((resolve) => {
      worker.addEventListener('message', function onReady(event) {
        if (event.data?.type !== 'ready') return;
        worker.removeEventListener('message', onReady);
        resolve();
      });
    });
    worker.addEventListener('message', (event) => this.#onMessage(worker, event.data));
    worker.addEventListener('error', (event) => {
      event.preventDefault();
      this.#failRunning(worker, `The repair engine stopped: ${event.message || 'it could not be started'}.`);
    });
  }

  #failRunning(worker, message) {
    if (worker !== this.#worker) return;
    const job = this.#running;
    this.#running = null;
    worker.terminate();
    this.#worker = null;
    job?.onError(message);
    this.#pump();
  }

  #onMessage(worker, message) {
    // The engine itself failed to load: no repair can run in this worker.
    if (message?.type === 'error' && message.id === null) {
      this.#failRunning(worker, message.message);
      return;
    }
    const job = this.#running;
    if (worker !== this.#worker || !job || message.id !== job.id) return;
    if (message.type === 'progress') {
      job.onProgress(message.percent);
    } else if (message.type === 'done') {
      this.#running = null;
      if (job.size >= FRESH_WORKER_AFTER) {
        worker.terminate();
        this.#start();
      }
      job.onDone(message.result);
      this.#pump();
    } else if (message.type === 'read-failed') {
      this.#running = null;
      job.onReadFailed({ name: message.name, message: message.message });
      this.#pump();
    } else if (message.type === 'error') {
      this.#running = null;
      job.onError(message.message);
      this.#pump();
    }
  }

  async #pump() {
    if (this.#running || this.#waiting.length === 0) return;
    const job = this.#waiting.shift();
    this.#running = job;
    job.onStart();
    if (!this.#worker) this.#start();
    const worker = this.#worker;
    await this.#ready;
    if (this.#running !== job || this.#worker !== worker) return; // cancelled meanwhile
    job.size = job.file.size;
    worker.postMessage({ type: 'repair', id: job.id, name: job.name, file: job.file, options: job.options });
  }
}
