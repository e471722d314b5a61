// One chosen file's section: its name as heading, where its repair stands,
// and in the end either what came back or why nothing did.

export class FileSection {
  /** `onCancel()` is called when the user cancels this file. */
  constructor(container, { name, index, onCancel }) {
    this.name = name;
    const headingId = `file-${index}-name`;
    this.element = document.createElement('section');
    this.element.className = 'file';
    this.element.setAttribute('aria-labelledby', headingId);
    this.element.setAttribute('aria-busy', 'true');
    const heading = document.createElement('h2');
    heading.id = headingId;
    heading.textContent = name;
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
    this.element.append(heading, this.notes, this.status, running, this.body);
    this.running = running;
    container.append(this.element);
  }

  /** A remark about this file that stays, whatever its repair gives. */
  note(text) {
    const paragraph = document.createElement('p');
    paragraph.className = 'note';
    paragraph.textContent = text;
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

  /** The file gave nothing: its failure in words, with its code. */
  fail(text, code) {
    this.finish(text);
    this.status.classList.add('failure');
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

  /** Everything for this file is shown. */
  done() {
    this.element.setAttribute('aria-busy', 'false');
  }
}
