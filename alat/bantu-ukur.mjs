// Shared pieces of the measurement scripts under alat/.

// The value after option `nama` on the command line, else `bawaan`.
export function nilaiArgumen(nama, bawaan) {
  const arg = process.argv.slice(2);
  const i = arg.indexOf(nama);
  return i >= 0 && arg[i + 1] ? arg[i + 1] : bawaan;
}

export function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}
