// The one bridge from the screens to the program: engine operations
// ("perintah"), the native file dialogs, the window title and the shell's
// events. Inside the application window it speaks to the shell's script
// message handlers; in a browser opened on the loopback harness it speaks
// HTTP to the same origin.

const penangan = globalThis.webkit?.messageHandlers;

// True when the page runs inside the application window.
export const desktop = Boolean(penangan?.perintah);

// The DOM event through which the shell delivers its events.
const ACARA = 'poltevra-acara';

function teksPenolakan(e) {
  if (typeof e === 'string') return e;
  if (e && typeof e.message === 'string') return e.message;
  return String(e);
}

// The answer's text; a refusal is thrown as the engine's message.
async function teksHttp(nama, args) {
  const r = await fetch('/perintah', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ nama, args }),
    credentials: 'same-origin',
  });
  const teks = await r.text();
  if (!r.ok) throw bacaJson(teks);
  return teks;
}

function bacaJson(teks) {
  try {
    return JSON.parse(teks);
  } catch {
    return teks;
  }
}

async function lewatHttp(nama, args) {
  return bacaJson(await teksHttp(nama, args));
}

// Runs one operation; gives its answer, or fails with an Error whose message
// is the engine's Indonesian text, unchanged.
// In the window the request and the answer cross as JSON text: the page's
// own parser turns a large answer into objects faster than the shell's
// value-by-value copy does.
async function lewatJendela(nama, args) {
  return JSON.parse(await penangan.perintah.postMessage(JSON.stringify({ nama, args })));
}

// What `kerja` answers; a refusal of the shell or the engine thrown as an
// Error whose message is its text, unchanged.
async function tolakSebagaiGalat(kerja) {
  try {
    return await kerja();
  } catch (e) {
    throw new Error(teksPenolakan(e));
  }
}

export async function panggil(nama, args = {}) {
  return tolakSebagaiGalat(() => (desktop ? lewatJendela(nama, args) : lewatHttp(nama, args)));
}

// The answer as its JSON text, unparsed: a large answer goes whole to a
// worker, which parses it off the screen's thread.
export async function panggilTeks(nama, args = {}) {
  return tolakSebagaiGalat(() => (desktop ? penangan.perintah.postMessage(JSON.stringify({ nama, args })) : teksHttp(nama, args)));
}

// The native dialog in the window; in a browser a prompt for the path, so
// that tests and development can answer it.
async function pilih(jenis, filter, usulan = '') {
  if (desktop) return (await tolakSebagaiGalat(() => penangan.dialog.postMessage({ jenis, filter, usulan }))) ?? null;
  const judul = `${jenis === 'simpan' ? 'Simpan' : 'Buka'}: ${filter.nama} (*.${filter.ekstensi})`;
  const jalur = globalThis.prompt(judul, usulan);
  return jalur ? jalur : null;
}

const filterProyek = (edisi) => ({ nama: 'Proyek ' + edisi.nama, ekstensi: edisi.ekstensi });

// Open dialog for one project file of the edition (`info.edisi`); the path or null.
export const pilihBuka = (edisi) => pilih('buka', filterProyek(edisi));
// Save dialog for a project file, starting at the suggested name; the path or null.
export const pilihSimpan = (edisi, usulan) => pilih('simpan', filterProyek(edisi), usulan);
export const pilihSimpanXlsx = (usulan) => pilih('simpan', { nama: 'Buku kerja Excel', ekstensi: 'xlsx' }, usulan);
export const pilihSimpanBerkas = (usulan, namaJenis, ekstensi) =>
  pilih('simpan', { nama: namaJenis, ekstensi }, usulan);

// Printing straight to PDF files a part at a time, then joining the parts
// into one file: the window's way to print a document too large for one print.
// A browser has none (its print dialog is the only way out of the page).
export const bisaCetakBertahap = Boolean(penangan?.cetak);

async function cetakLewatJendela(pesan) {
  if (!bisaCetakBertahap) throw new Error('Cetak bertahap hanya ada di jendela program.');
  return tolakSebagaiGalat(() => penangan.cetak.postMessage(pesan));
}

// Prints what the page shows for print as the job's next part, on paper
// `kertas` ({w, h} in mm).
export const cetakBagianPdf = (kertas) => cetakLewatJendela({ jenis: 'bagian', kertas });
// Joins the parts printed so far into the PDF at `jalur`; {jalur, bagian}.
export const gabungBagianPdf = (jalur) => cetakLewatJendela({ jenis: 'gabung', jalur });
// Drops the parts printed so far.
export const batalBagianPdf = () => cetakLewatJendela({ jenis: 'batal' });

// Sets the page title and, in the window, the window title; a refusal is ignored.
export function judulJendela(judul) {
  document.title = judul;
  if (!desktop) return;
  try {
    penangan.judul.postMessage(String(judul));
  } catch {
    // the title is cosmetic
  }
}

// Listens to an event of the shell ("tutup-diminta"); `fn` gets its payload.
export function dengar(nama, fn) {
  globalThis.addEventListener(ACARA, (e) => {
    if (e.detail?.nama === nama) fn(e.detail.data ?? null);
  });
}
