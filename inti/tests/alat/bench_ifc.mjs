// Side by side on one generated model of about 50 MB: our reader (Google
// Benchmark, bench_inti) and web-ifc's OpenModel, in MB/s, with the ratio.
// Usage: node inti/tests/alat/bench_ifc.mjs [build-folder] [MB]
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import * as WebIFC from 'web-ifc';

const akar = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const build = path.resolve(process.argv[2] ?? path.join(akar, 'build'));
const mb = process.argv[3] ?? '50';
const berkas = path.join(build, `ifc-besar-${mb}.ifc`);
const ULANG_WEB_IFC = 3;

if (!existsSync(berkas))
  execFileSync('python3', [path.join(akar, 'inti/tests/alat/buat_ifc.py'), 'besar', berkas, mb], { stdio: 'inherit' });
const ukuran = statSync(berkas).size / 1048576;

const keluaran = execFileSync(path.join(build, 'bench_inti'), ['--benchmark_filter=Ifc', '--benchmark_format=json'],
  { env: { ...process.env, POLTEVRA_IFC_BESAR: berkas }, maxBuffer: 1 << 26 }).toString();
const hasil = JSON.parse(keluaran).benchmarks;
const baca = hasil.find((b) => b.name.startsWith('BM_IfcBacaModel'));
const periksa = hasil.find((b) => b.name.startsWith('BM_IfcPeriksaVolume'));
const mbps_kita = baca.bytes_per_second / 1048576;

const api = new WebIFC.IfcAPI();
await api.Init();
api.SetLogLevel(WebIFC.LogLevel.LOG_LEVEL_OFF);
const data = new Uint8Array(readFileSync(berkas));
let terbaik = Infinity;
let pertama = 0;
for (let i = 0; i < ULANG_WEB_IFC; i++) {
  const mulai = process.hrtime.bigint();
  const model = api.OpenModel(data);
  const ms = Number(process.hrtime.bigint() - mulai) / 1e6;
  api.CloseModel(model);
  if (i === 0) pertama = ms;
  terbaik = Math.min(terbaik, ms);
}
const mbps_web = ukuran / (terbaik / 1000);

console.log(`berkas: ${berkas} (${ukuran.toFixed(1)} MB)`);
console.log(`pembaca mesin   : ${mbps_kita.toFixed(1)} MB/s (${(baca.real_time).toFixed(0)} ms rata-rata hangat, ${baca.instansi} instansi)`);
console.log(`web-ifc OpenModel: ${mbps_web.toFixed(1)} MB/s (${terbaik.toFixed(0)} ms terbaik dari ${ULANG_WEB_IFC}; pertama ${pertama.toFixed(0)} ms)`);
console.log(`rasio mesin/web-ifc: ${(mbps_kita / mbps_web).toFixed(2)}`);
console.log(`baca + periksa volume seluruh model: ${(periksa.real_time / 1000).toFixed(2)} s (${periksa.elemen} elemen, ${periksa.terukur} terukur)`);
