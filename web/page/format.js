// Texts shared by the table, the map and the sections, worded as the
// command line's report words them.

/** "1234 (0x4D2)": an offset in decimal and hexadecimal. */
export function offsetText(offset) {
  return `${offset} (0x${offset.toString(16).toUpperCase()})`;
}

/** "1 track", "2 tracks". */
export function counted(count, one, many = `${one}s`) {
  return `${count} ${count === 1 ? one : many}`;
}

/** "1 byte", "37 bytes". */
export function bytesText(count) {
  return `${count} ${count === 1 ? 'byte' : 'bytes'}`;
}

/** A size for people: "812 KiB", "64 MiB". */
export function sizeText(bytes) {
  const units = ['bytes', 'KiB', 'MiB', 'GiB'];
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return unit === 0 ? bytesText(bytes) : `${value >= 10 ? Math.round(value) : value.toFixed(1)} ${units[unit]}`;
}
