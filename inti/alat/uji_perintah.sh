#!/bin/sh
# End-to-end check of the window-less driver: requests in, one answer line each.
set -eu
PROG="$1"
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT
keluaran=$(printf '%s\n' \
  '{"nama":"sesi.info"}' \
  '{"nama":"berkas.baru","args":{"nama":"Gedung Uji"}}' \
  '{"nama":"proyek.ubah","args":{"nama":"Gedung Uji 2"}}' \
  '{"nama":"urungkan"}' \
  '{"nama":"Proyek.buka"}' \
  'bukan json' \
  "{\"nama\":\"berkas.simpan\",\"args\":{\"jalur\":\"$DATA/uji\"}}" \
  '{"nama":"aplikasi.berkas_awal"}' \
  "{\"nama\":\"sesi.info\",\"args\":$(head -c 100000 /dev/zero | tr '\0' '[')$(head -c 100000 /dev/zero | tr '\0' ']')}" \
  '{"nama":"aplikasi.keluar"}' \
  '{"nama":"sesi.info"}' \
  | "$PROG" --edisi bm --data "$DATA")
baris() { printf '%s\n' "$keluaran" | sed -n "$1p"; }
periksa() {
  case "$(baris "$1")" in
    $2) ;;
    *) echo "baris $1 tidak sesuai: $(baris "$1")" >&2; exit 1 ;;
  esac
}
[ "$(printf '%s\n' "$keluaran" | wc -l)" -eq 10 ] || { echo "jumlah baris salah:"; echo "$keluaran"; exit 1; } >&2
periksa 1 '{"ok":{"contoh":*"ekstensi":"poltevrabm","id":"bm"*'
periksa 2 '{"ok":{"asal":"baru",*"sektor":"bm"*'
periksa 3 '{"ok":{"ok":true}}'
periksa 4 '{"ok":{"label":"Ubah data proyek","ok":true}}'
periksa 5 '{"gagal":"Operasi tidak dikenal: Proyek.buka"}'
periksa 6 '{"gagal":"Permintaan harus objek JSON*'
periksa 7 '{"ok":{"asal":"versi3",*"berkas":"uji.poltevrabm"*'
periksa 8 '{"ok":null}'
periksa 9 '{"gagal":"Permintaan tidak sah: susunan JSON lebih dalam dari 256 tingkat."}'
periksa 10 '{"ok":{"ok":true}}'
[ -f "$DATA/uji.poltevrabm" ] && [ -f "$DATA/terakhir.json" ]
