// The map of the file: one bar to scale, each finding a mark coloured by its
// fate. A file of 300,000 chunks has far more findings than the bar has
// pixels, so the findings are bucketed first: at most one mark per pixel,
// the most serious fate owning a pixel that several share.

import { FATE_RANK } from './findings.js';
import { bytesText, offsetText } from './format.js';

const NARROW = '(max-width: 40rem)';
const TAP_CELL = 6;

const FATE_NAMES = {
  kept: 'kept in the FIXED file',
  dropped: 'saved apart',
  trailer: 'trailer chunk',
  damage: 'damage',
  none: 'in no sequence',
};

/**
 * Marks for a bar `width` pixels wide: runs of pixels owned by one finding,
 * each `{from, to, owner, first, last}` in pixels and finding indexes.
 */
export function marksFor(findings, fileLength, width) {
  if (fileLength <= 0 || width <= 0) return [];
  const owner = new Int32Array(width).fill(-1);
  const first = new Int32Array(width).fill(-1);
  const last = new Int32Array(width).fill(-1);
  const scale = width / fileLength;
  for (const finding of findings) {
    if (finding.kind === 'end') continue;
    const from = Math.min(width - 1, Math.floor(finding.start * scale));
    const to = Math.min(width, Math.max(from + 1, Math.ceil(finding.end * scale)));
    const rank = FATE_RANK[finding.fate];
    for (let x = from; x < to; x += 1) {
      if (first[x] < 0) first[x] = finding.index;
      last[x] = finding.index;
      if (owner[x] < 0 || FATE_RANK[findings[owner[x]].fate] < rank) owner[x] = finding.index;
    }
  }
  const marks = [];
  for (let x = 0; x < width; x += 1) {
    const previous = marks[marks.length - 1];
    if (owner[x] < 0) continue;
    if (previous && previous.to === x && previous.owner === owner[x]) {
      previous.to = x + 1;
      previous.last = Math.max(previous.last, last[x]);
    } else {
      marks.push({ from: x, to: x + 1, owner: owner[x], first: first[x], last: last[x] });
    }
  }
  return marks;
}

function markLabel(mark, findings) {
  const finding = findings[mark.owner];
  // A place of damage is told in the report's own words, offsets and all.
  let text = finding.kind === 'damage' || finding.kind === 'unexamined'
    ? `${finding.what}: ${finding.details}`
    : `${finding.what}, ${FATE_NAMES[finding.fate]}: ${offsetText(finding.start)} to ${offsetText(finding.end)}, ` +
      `${bytesText(finding.end - finding.start)}.`;
  const others = mark.last - mark.first;
  if (others > 0) text += ` This stretch of the map also holds ${others} more ${others === 1 ? 'finding' : 'findings'}.`;
  return text;
}

/**
 * Draws the map into `host` and keeps it to scale as the page's width
 * changes. `onSelect(index)` is told of the finding a mark stands for.
 */
export function renderMap(host, { findings, fileLength, name, onSelect }) {
  const bar = document.createElement('div');
  bar.className = 'map-bar';
  bar.setAttribute('role', 'toolbar');
  bar.setAttribute('aria-label', `Map of ${name}, ${bytesText(fileLength)}: arrow keys move from one stretch to the next`);
  const caption = document.createElement('p');
  caption.className = 'map-caption';
  caption.setAttribute('aria-live', 'polite');
  caption.textContent = 'Point at the map or move along it with the arrow keys to see the offsets.';
  host.append(bar, caption, legend());

  let drawnWidth = 0;
  let focusIndex = 0;
  const draw = () => {
    const pixels = Math.floor(bar.clientWidth);
    if (pixels === drawnWidth || pixels === 0) return;
    drawnWidth = pixels;
    // A finger needs a mark it can hit: on a narrow screen each mark is a
    // cell of several pixels, the bar a row of such cells.
    const cell = window.matchMedia(NARROW).matches ? TAP_CELL : 1;
    const width = Math.max(1, Math.floor(pixels / cell));
    const marks = marksFor(findings, fileLength, width);
    const buttons = marks.map((mark, i) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = `map-mark fate-${findings[mark.owner].fate}`;
      button.style.left = `${(mark.from / width) * 100}%`;
      button.style.width = `${((mark.to - mark.from) / width) * 100}%`;
      button.dataset.finding = String(mark.owner);
      button.setAttribute('aria-label', markLabel(mark, findings));
      button.tabIndex = i === 0 ? 0 : -1;
      return button;
    });
    focusIndex = 0;
    bar.replaceChildren(...buttons);
  };

  const show = (button) => { caption.textContent = button.getAttribute('aria-label'); };
  bar.addEventListener('pointerover', (event) => {
    if (event.target.classList.contains('map-mark')) show(event.target);
  });
  bar.addEventListener('focusin', (event) => {
    if (event.target.classList.contains('map-mark')) show(event.target);
  });
  bar.addEventListener('click', (event) => {
    if (event.target.classList.contains('map-mark')) onSelect(Number(event.target.dataset.finding));
  });
  // One tab stop for the whole bar; the arrow keys move within it.
  bar.addEventListener('keydown', (event) => {
    const buttons = bar.children;
    const moves = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -1, ArrowDown: 1, Home: -Infinity, End: Infinity };
    if (!(event.key in moves) || buttons.length === 0) return;
    event.preventDefault();
    const current = Array.prototype.indexOf.call(buttons, document.activeElement);
    const from = current < 0 ? focusIndex : current;
    const to = Math.max(0, Math.min(buttons.length - 1, from + moves[event.key]));
    buttons[from].tabIndex = -1;
    buttons[to].tabIndex = 0;
    buttons[to].focus();
    focusIndex = to;
  });

  new ResizeObserver(() => requestAnimationFrame(draw)).observe(bar);
  draw();
}

function legend() {
  const list = document.createElement('ul');
  list.className = 'map-legend';
  list.setAttribute('aria-label', 'Colours of the map');
  for (const fate of ['kept', 'dropped', 'trailer', 'damage']) {
    const item = document.createElement('li');
    const swatch = document.createElement('span');
    swatch.className = `swatch fate-${fate}`;
    swatch.setAttribute('aria-hidden', 'true');
    item.append(swatch, ` ${FATE_NAMES[fate][0].toUpperCase()}${FATE_NAMES[fate].slice(1)}`);
    list.append(item);
  }
  const none = document.createElement('li');
  const swatch = document.createElement('span');
  swatch.className = 'swatch fate-none';
  swatch.setAttribute('aria-hidden', 'true');
  none.append(swatch, ' Bytes in no sequence, or not read');
  list.append(none);
  return list;
}
