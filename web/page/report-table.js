// The damage report as a table: one row per finding, in the order they lie
// in the file. A file of many thousand sequences gets its rows a page at a
// time, so that showing it never stalls the page.

import { bytesText, offsetText } from './format.js';

const ROWS_AT_ONCE = 500;

/** Builds the table into `host`; returns `select(index)`, which marks and shows a finding's row. */
export function renderTable(host, { findings, caption }) {
  const table = document.createElement('table');
  table.className = 'report-table';
  const captionElement = table.createCaption();
  captionElement.textContent = caption;
  const head = table.createTHead().insertRow();
  for (const title of ['At', 'Bytes', 'What', 'Details']) {
    const cell = document.createElement('th');
    cell.scope = 'col';
    cell.textContent = title;
    head.append(cell);
  }
  const body = table.createTBody();
  // The table grows with the page, never in a box of its own that would cut rows in half.
  const more = document.createElement('button');
  more.type = 'button';
  more.className = 'more-rows';
  host.append(table, more);

  const rows = [];
  const addRows = (upTo) => {
    while (rows.length < Math.min(upTo, findings.length)) {
      const finding = findings[rows.length];
      const row = body.insertRow();
      row.className = `fate-row-${finding.fate}`;
      row.dataset.finding = String(finding.index);
      const cells = [offsetText(finding.at), finding.bytes === null ? '' : bytesText(finding.bytes), finding.what, finding.details];
      for (const text of cells) row.insertCell().textContent = text;
      rows.push(row);
    }
    const left = findings.length - rows.length;
    more.hidden = left === 0;
    more.textContent = `Show ${Math.min(left, ROWS_AT_ONCE)} more rows (${left} not shown)`;
  };
  more.addEventListener('click', () => addRows(rows.length + ROWS_AT_ONCE));
  addRows(ROWS_AT_ONCE);

  let selected = null;
  return (index) => {
    addRows(index + 1);
    selected?.removeAttribute('aria-current');
    selected?.classList.remove('selected');
    selected = rows[index];
    selected.classList.add('selected');
    selected.setAttribute('aria-current', 'true');
    selected.scrollIntoView({ block: 'nearest' });
  };
}

/** The report as `--report` prints it, folded under the table. */
export function renderPrintedReport(host, lines) {
  const text = document.createElement('details');
  const summary = document.createElement('summary');
  summary.textContent = 'The report as the command line prints it';
  const pre = document.createElement('pre');
  pre.textContent = lines.join('\n');
  text.append(summary, pre);
  host.append(text);
}
