// Names shown isolated from the text around them (<bdi>): a right-to-left
// override inside a name cannot turn the words after it round, nor pass for
// another name.

/** A name as an element of its own. */
export function isolated(name) {
  const element = document.createElement('bdi');
  element.textContent = name;
  return element;
}

/**
 * Appends `text` to `host` word for word, each of `names` in it isolated.
 * `text` may also be a list of strings and `{name}` parts.
 */
export function appendWithNames(host, text, names = []) {
  if (Array.isArray(text)) {
    for (const part of text) host.append(typeof part === 'string' ? part : isolated(part.name));
    return;
  }
  const wanted = [...new Set(names)].filter((name) => name !== '').sort((a, b) => b.length - a.length);
  let rest = text;
  while (rest !== '') {
    let at = -1;
    let found = '';
    for (const name of wanted) {
      const index = rest.indexOf(name);
      if (index >= 0 && (at < 0 || index < at)) {
        at = index;
        found = name;
      }
    }
    if (at < 0) {
      host.append(rest);
      return;
    }
    if (at > 0) host.append(rest.slice(0, at));
    host.append(isolated(found));
    rest = rest.slice(at + found.length);
  }
}
