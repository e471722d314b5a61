// One chosen file's section: its name as heading, its verdict first under
// it, where its repair stands, and in the end either what came back or why
// nothing did.

import { appendWithNames, isolated } from './isolated.js';

/** What a section's state is called where the overview counts it. */
export const RUNNING = 'running';

export class FileSection {
  /**
   * `onCancel()` is called when the user cancels this file; `onState(section)`
   * once it is done, its verdict then its `state`.
   */
  constructor(container, { name, index, onCancel, onState }) {
    this.name = name;
    this.id = `file-${index}`;
    this.state = RUNNING;
    // Whether its repair offers files: a well-formed MIDI file offers none.
    this.offers = true;
    this.onState = onState;
    const headingId = `${this.id}-name`;
    this.element = document.createElement('section');
    this.element.className = 'file';
    this.element.id = this.id;
    this.element.tabIndex = -1;
    this.element.setAttribute('aria-labelledby', headingId);
    this.element.setAttribute('aria-busy', 'true');
    const heading = document.createElement('h2');
    heading.id = headingId;
    heading.append(isolated(name));
    this.verdict = document.createElement('p');
    this.verdict.className = 'verdict';
    this.verdict.hidden = true;
    this.notes = document.createElement('div');
    this.notes.className = 'notes';
    this.status = document.createElement('p');
    this.status.className = 'status';
    this.status.setAttribute('role', 'status');
    this.progress = document.createElement('progress');
    this.progress.max = 100;
    this.progress.value = 0;
    this.progress.setAttribute('aria-label', `Repair of ${name}`);
    this.cancel = document.createElement('button');
    this.cancel.type = 'button';
    this.cancel.className = 'cancel';
    this.cancel.textContent = 'Cancel';
    this.cancel.setAttribute('aria-label', `Cancel the repair of ${name}`);
    this.cancel.addEventListener('click', () => onCancel());
    const running = document.createElement('div');
    running.className = 'running';
    running.append(this.progress, this.cancel);
    this.body = document.createElement('div');
    this.body.className = 'result';
    this.element.append(heading, this.verdict, this.notes, this.status, running, this.body);
    this.running = running;
    container.append(this.element);
  }

  /** A remark about this file that stays, whatever its repair gives. */
  note(text) {
    const paragraph = document.createElement('p');
    paragraph.className = 'note';
    appendWithNames(paragraph, text, [this.name]);
    this.notes.append(paragraph);
  }

  waiting() {
    this.status.textContent = 'Waiting for the files before it.';
  }

  reading() {
    this.status.textContent = 'Reading the file.';
  }

  repairing(percent) {
    this.progress.value = percent;
    this.status.textContent = `Repairing: ${percent}%`;
  }

  /** Ends the running state; the caller then fills `body`. */
  finish(statusText) {
    this.running.remove();
    this.status.textContent = statusText;
  }

  /**
   * The verdict, first under the name: "sound", "repaired", "nothing",
   * "failed" or "cancelled", with its sentence (text, or parts with names).
   */
  judge(verdict, text) {
    this.verdict.replaceChildren();
    appendWithNames(this.verdict, text, [this.name]);
    this.verdict.dataset.verdict = verdict;
    this.verdict.hidden = false;
    this.element.dataset.verdict = verdict;
    this.verdictState = verdict;
  }

  /** The file gave nothing: its failure in words, with its code. */
  fail(text, code, verdict = 'failed') {
    this.finish('');
    this.status.hidden = true;
    this.judge(verdict, text);
    if (code) {
      const codeLine = document.createElement('p');
      codeLine.className = 'failure-code';
      const codeText = document.createElement('code');
      codeText.textContent = code;
      codeLine.append('Code: ', codeText);
      this.body.append(codeLine);
    }
    this.done();
  }

  /** Everything for this file is shown: it counts as its verdict from now on. */
  done() {
    this.status.hidden = this.status.textContent === '';
    this.element.setAttribute('aria-busy', 'false');
    this.state = this.verdictState ?? RUNNING;
    this.onState?.(this);
  }
}
