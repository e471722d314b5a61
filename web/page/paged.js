// Long lists a page at a time: a file of many thousand sequences must not
// stall the page with thousands of elements nobody has asked to see.

const FIRST = 100;
const MORE = 1000;

/** Appends `render(item)` for the first items to `list` (in the page), and a button after it for the rest. */
export function renderPaged(list, items, render, what) {
  let shown = 0;
  const more = document.createElement('button');
  more.type = 'button';
  more.className = 'more';
  const showUpTo = (count) => {
    while (shown < Math.min(items.length, count)) list.append(render(items[shown++]));
    const left = items.length - shown;
    more.hidden = left === 0;
    more.textContent = `Show ${Math.min(left, MORE)} more ${what} (${left} not shown)`;
  };
  more.addEventListener('click', () => showUpTo(shown + MORE));
  showUpTo(FIRST);
  list.after(more);
}
