#!/usr/bin/env python3
"""The loopback harness under slow and hostile clients.

Starts the built harness, keeps sixteen clients trickling their request heads,
several more flooding it with heads that never end and hundreds that say
nothing, and checks that a request with the token is still answered at once,
that the floods are cut off without the harness's memory following them, that
the trickling clients are closed, and that SIGTERM still stops it. Then the
same for bodies: one dribbled byte by byte is cut off by its deadline, large
claimed lengths reserve no memory, and connections stalled in their bodies
make way for a new client.

    uji_layan.py build/poltevra-layan
"""

import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

KLIEN_LAMBAT = 16
# Connections that never send a byte: more than the harness keeps open.
KLIEN_DIAM = 300
JEDA_LAMBAT = 0.5  # one header line each this many seconds
# The flood each hostile client offers; a harness that keeps what it is sent
# would hold all of it.
BANJIR = 256 << 20
POTONGAN = 64 << 10
# What the harness may grow by while all of it goes on.
TUMBUH_RSS_MAKS = 64 << 20
# "At once" on a loaded machine, yet well below what one held-up client
# would cost (its head deadline, 5 s, for each of the trickling ones).
BATAS_JAWAB = 4.0
# Reading an answer that is surely coming: sized for a loaded two-core
# machine, it only bounds a harness that never answers.
BATAS_BACA = 120.0
# Head deadline and margin: the trickling clients must be gone by then.
BATAS_TUTUP_LAMBAT = 15.0
BATAS_HENTI = 5.0
# A flood that is neither taken nor cut off for this long has been left hanging.
BATAS_BANJIR = 30.0
# A body's whole deadline for a small body, and the margin the check allows.
BATAS_BADAN = 10.0
BATAS_TUTUP_BADAN = 25.0
JEDA_TETES = 0.5
# Bodies claimed at the largest length the harness takes, one byte sent.
KLAIM_BESAR = 8
KLAIM = 512 << 20
TUMBUH_VM_MAKS = 256 << 20
# Connections stalled in their bodies: more than the harness keeps open.
KLIEN_BADAN_MACET = 160

gagal = []


def periksa(syarat, pesan):
    if not syarat:
        gagal.append(pesan)
        print("GAGAL:", pesan, flush=True)


def status_proses(pid, kunci):
    """A size from /proc/PID/status ("VmRSS", "VmSize"), in bytes."""
    with open(f"/proc/{pid}/status") as f:
        for baris in f:
            if baris.startswith(kunci + ":"):
                return int(baris.split()[1]) * 1024
    return 0


def rss(pid):
    return status_proses(pid, "VmRSS")


def vm(pid):
    return status_proses(pid, "VmSize")


def sambung(port, batas=10):
    s = socket.create_connection(("127.0.0.1", port), timeout=batas)
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return s


def baca_habis(s, batas=BATAS_BACA):
    """Everything the harness sends until it closes (or the time runs out)."""
    s.settimeout(batas)
    isi = b""
    try:
        while True:
            p = s.recv(65536)
            if not p:
                break
            isi += p
    except (socket.timeout, ConnectionResetError):
        pass
    return isi


def menetes(port, awal, potongan, jeda, batas):
    """Sends `awal`, then `potongan(n)` each `jeda` seconds until the harness
    closes (or four times `batas` has passed); the seconds it took and what
    came back."""
    s = sambung(port)
    mulai = time.monotonic()
    jawab = b""
    try:
        s.sendall(awal)
        for n in range(int(batas * 4 / jeda)):
            time.sleep(jeda)
            s.sendall(potongan(n))
            s.settimeout(0.001)
            try:
                p = s.recv(65536)
                jawab += p
                if p == b"":
                    break
            except socket.timeout:
                pass
            s.settimeout(10)
    except OSError:
        pass
    s.close()
    return time.monotonic() - mulai, jawab


def lambat(port, host, hasil, i):
    """Trickles a head one line at a time until the harness closes it."""
    awal = f"GET / HTTP/1.1\r\nHost: {host}\r\n".encode()
    hasil[i], _ = menetes(port, awal, lambda n: f"X-Lambat-{n}: {n}\r\n".encode(), JEDA_LAMBAT, BATAS_TUTUP_LAMBAT)


def banjir(port, awal, isi_ulang, hasil, nama):
    """Sends `awal` and then `isi_ulang` again and again; true when the
    harness cut it off before all of BANJIR went out."""
    s = sambung(port, BATAS_BANJIR)
    terkirim = 0
    potong = (isi_ulang * (POTONGAN // len(isi_ulang) + 1))[:POTONGAN]
    diputus = False
    try:
        s.sendall(awal)
        terkirim = len(awal)
        while terkirim < BANJIR:
            s.sendall(potong)
            terkirim += len(potong)
    except (BrokenPipeError, ConnectionResetError):
        diputus = True
    except OSError:
        pass
    hasil[nama] = diputus
    s.close()


def tetes(port, kepala, hasil):
    """Sends a head, then its body one byte at a time until the harness closes."""
    hasil["detik"], hasil["jawab"] = menetes(port, kepala, lambda n: b"a", JEDA_TETES, BATAS_TUTUP_BADAN)


def minta(port, kepala, badan=b""):
    s = sambung(port)
    s.sendall(kepala + badan)
    isi = baca_habis(s)
    s.close()
    return isi


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        anak = subprocess.Popen([program, "--data", folder], stdout=subprocess.PIPE, text=True)
        try:
            uji(anak)
        finally:
            if anak.poll() is None:
                anak.kill()
                anak.wait()
    if gagal:
        print(f"{len(gagal)} pemeriksaan gagal", flush=True)
        return 1
    print("lulus", flush=True)
    return 0


def uji(anak):
    alamat = urllib.parse.urlsplit(anak.stdout.readline().strip())
    port = alamat.port
    host = f"127.0.0.1:{port}"
    token = urllib.parse.parse_qs(alamat.query)["token"][0]
    kuki = f"Cookie: poltevra_token={token}\r\n"
    perintah = json.dumps({"nama": "sesi.info", "args": {}}).encode()

    def post_perintah(badan):
        return (
            f"POST /perintah HTTP/1.1\r\nHost: {host}\r\n{kuki}"
            f"Content-Type: application/json\r\nContent-Length: {len(badan)}\r\nConnection: close\r\n\r\n"
        ).encode()

    # A head that comes in many small pieces, quickly, is still one request.
    kepala = f"GET /js/host.js HTTP/1.1\r\nHost: {host}\r\n{kuki}Connection: close\r\n\r\n".encode()
    s = sambung(port)
    for b in kepala:
        s.send(bytes([b]))
    periksa(baca_habis(s).startswith(b"HTTP/1.1 200 OK"), "kepala yang datang sedikit-sedikit tidak dijawab")
    s.close()

    # Two requests sent together on one connection get two answers.
    dua = minta(port, kepala.replace(b"Connection: close\r\n", b"") + kepala)
    periksa(dua.count(b"HTTP/1.1 200 OK") == 2, "dua permintaan beruntun tidak dijawab dua kali")

    # A body that comes after its head, in pieces, and one of many megabytes.
    s = sambung(port)
    s.sendall(post_perintah(perintah))
    for potong in (perintah[:7], perintah[7:]):
        time.sleep(0.2)
        s.sendall(potong)
    periksa(b'"contoh"' in baca_habis(s), "badan yang datang terpisah tidak dijawab")
    s.close()
    besar = json.dumps({"nama": "sesi.info", "args": {"catatan": "a" * (16 << 20)}}).encode()
    jawab = minta(port, post_perintah(besar), besar)
    periksa(b'"contoh"' in jawab, f"badan 16 MiB tidak dijawab: {jawab[:80]!r}")

    rss_awal = rss(anak.pid)

    waktu_lambat = [None] * KLIEN_LAMBAT
    utas = [threading.Thread(target=lambat, args=(port, host, waktu_lambat, i)) for i in range(KLIEN_LAMBAT)]
    kiriman = {}
    kasus_banjir = [
        ("baris permintaan tanpa akhir", b"GET /", b"a"),
        ("baris kepala tanpa akhir", f"GET / HTTP/1.1\r\nHost: {host}\r\nX-Panjang: ".encode(), b"a"),
        ("kepala tanpa akhir dari baris pendek", f"GET / HTTP/1.1\r\nHost: {host}\r\n".encode(), b"X-Satu: 1\r\n"),
        (
            "badan tanpa token",
            f"POST /perintah HTTP/1.1\r\nHost: {host}\r\nContent-Length: {BANJIR}\r\n\r\n".encode(),
            b"a",
        ),
    ]
    utas += [threading.Thread(target=banjir, args=(port, awal, ulang, kiriman, nama)) for nama, awal, ulang in kasus_banjir]
    # The silent ones first: those past the harness's limit make way for the
    # newer, and the trickling ones must be cut off by their deadline.
    diam = [sambung(port) for _ in range(KLIEN_DIAM)]
    for u in utas:
        u.start()
    time.sleep(1.5)

    # With all of them connected, a request with the token is answered at once.
    mulai = time.monotonic()
    jawab = minta(port, post_perintah(perintah), perintah)
    lama = time.monotonic() - mulai
    periksa(jawab.startswith(b"HTTP/1.1 200 OK"), f"permintaan bertoken tidak dijawab: {jawab[:80]!r}")
    periksa(b'"contoh"' in jawab, "jawaban sesi.info tanpa isi")
    periksa(lama < BATAS_JAWAB, f"permintaan bertoken dijawab setelah {lama:.1f} detik")

    for u in utas:
        u.join()
    for d in diam:
        d.close()
    for nama, _, _ in kasus_banjir:
        periksa(kiriman.get(nama), f"{nama}: tidak diputus sebelum {BANJIR >> 20} MiB terkirim")
    periksa(
        all(w is not None and w < BATAS_TUTUP_LAMBAT for w in waktu_lambat),
        f"klien lambat tidak diputus tepat waktu: {waktu_lambat}",
    )
    tumbuh = rss(anak.pid) - rss_awal
    periksa(tumbuh < TUMBUH_RSS_MAKS, f"memori harness tumbuh {tumbuh >> 20} MiB")

    uji_badan(anak, port, host, kuki, post_perintah, perintah)

    # Refused on their head alone, before any body.
    kasus_tolak = [
        ("badan tanpa token", f"POST /perintah HTTP/1.1\r\nHost: {host}\r\nContent-Length: {1 << 40}\r\n\r\n", 403),
        (
            "badan di atas batas",
            f"POST /perintah HTTP/1.1\r\nHost: {host}\r\n{kuki}Content-Length: {1 << 40}\r\n\r\n",
            413,
        ),
        ("panjang badan bukan angka", f"POST /perintah HTTP/1.1\r\nHost: {host}\r\n{kuki}Content-Length: 1x\r\n\r\n", 400),
        (
            "badan berpotongan",
            f"POST /perintah HTTP/1.1\r\nHost: {host}\r\n{kuki}Transfer-Encoding: chunked\r\n\r\n",
            501,
        ),
        ("kepala terlipat", f"GET / HTTP/1.1\r\nHost: {host}\r\n {kuki}\r\n", 400),
        # Which length, address or page was meant is left to no guess: a
        # request hidden in a body must never run as the next one.
        (
            "dua panjang badan berbeda",
            f"POST /perintah HTTP/1.1\r\nHost: {host}\r\n{kuki}Content-Length: 0\r\nContent-Length: 5\r\n\r\n",
            400,
        ),
        (
            "dua panjang badan sama",
            f"POST /perintah HTTP/1.1\r\nHost: {host}\r\n{kuki}Content-Length: 5\r\nContent-Length: 5\r\n\r\n",
            400,
        ),
        ("dua host", f"GET / HTTP/1.1\r\nHost: {host}\r\nHost: contoh.test\r\n{kuki}\r\n", 400),
        (
            "dua origin",
            f"GET / HTTP/1.1\r\nHost: {host}\r\nOrigin: http://{host}\r\nOrigin: http://contoh.test\r\n{kuki}\r\n",
            400,
        ),
    ]
    for nama, kepala_tolak, status in kasus_tolak:
        jawab = minta(port, kepala_tolak.encode())
        periksa(jawab.startswith(f"HTTP/1.1 {status} ".encode()), f"{nama}: {jawab[:60]!r}")

    # HEAD: the head of the GET answer, its length included, and no body, so
    # the answer after it on the same connection is read right.
    get = f"GET /js/host.js HTTP/1.1\r\nHost: {host}\r\n{kuki}\r\n"
    jawab_get = minta(port, get.replace("\r\n\r\n", "\r\nConnection: close\r\n\r\n").encode())
    jawab = minta(port, get.replace("GET", "HEAD", 1).encode() + get.replace("\r\n\r\n", "\r\nConnection: close\r\n\r\n").encode())
    kepala_head, _, sisa = jawab.partition(b"\r\n\r\n")
    panjang_get = [b for b in jawab_get.split(b"\r\n") if b.lower().startswith(b"content-length:")]
    periksa(kepala_head.startswith(b"HTTP/1.1 200 OK"), f"HEAD tidak dijawab: {jawab[:60]!r}")
    periksa(bool(panjang_get) and panjang_get[0] in kepala_head.split(b"\r\n"), "HEAD tidak menyebut panjang jawaban GET")
    periksa(sisa.startswith(b"HTTP/1.1 200 OK"), f"HEAD dijawab dengan badan: {sisa[:60]!r}")
    periksa(sisa.partition(b"\r\n\r\n")[2] == jawab_get.partition(b"\r\n\r\n")[2], "jawaban sesudah HEAD terbaca salah")

    # A client in the middle of its head does not hold the harness up.
    tertahan = sambung(port)
    tertahan.sendall(f"GET / HTTP/1.1\r\nHost: {host}\r\n".encode())
    anak.send_signal(signal.SIGTERM)
    try:
        kode = anak.wait(BATAS_HENTI)
        periksa(kode == 0, f"harness berhenti dengan kode {kode}")
    except subprocess.TimeoutExpired:
        periksa(False, f"harness tidak berhenti {BATAS_HENTI} detik setelah SIGTERM")
    tertahan.close()


def uji_badan(anak, port, host, kuki, post_perintah, perintah):
    # A body dribbled one byte at a time never completes: the harness cuts it
    # off by its deadline, not after every byte's idle limit.
    hasil_tetes = {}
    kepala_tetes = (
        f"POST /perintah HTTP/1.1\r\nHost: {host}\r\n{kuki}Content-Length: 1000\r\n\r\n"
    ).encode()
    utas_tetes = threading.Thread(target=tetes, args=(port, kepala_tetes, hasil_tetes))
    utas_tetes.start()

    # Large claimed lengths with a byte each: nothing is reserved for them.
    vm_awal = vm(anak.pid)
    klaim = []
    for _ in range(KLAIM_BESAR):
        s = sambung(port)
        s.sendall(f"POST /perintah HTTP/1.1\r\nHost: {host}\r\n{kuki}Content-Length: {KLAIM}\r\n\r\na".encode())
        klaim.append(s)
    # Answered only once every claim has been read, so the claims are in hand.
    periksa(b'"contoh"' in minta(port, post_perintah(perintah), perintah), "permintaan sesudah klaim tidak dijawab")
    tumbuh = vm(anak.pid) - vm_awal
    periksa(tumbuh < TUMBUH_VM_MAKS, f"{KLAIM_BESAR} klaim badan {KLAIM >> 20} MiB memesan {tumbuh >> 20} MiB")

    # Connections stalled in their bodies, more than the harness keeps: the
    # newest client is still served, the stalled ones that wait longest go.
    macet = []
    for _ in range(KLIEN_BADAN_MACET):
        s = sambung(port)
        s.sendall(f"POST /perintah HTTP/1.1\r\nHost: {host}\r\n{kuki}Content-Length: 100\r\n\r\na".encode())
        macet.append(s)
    jawab = minta(port, post_perintah(perintah), perintah)
    periksa(b'"contoh"' in jawab, f"klien baru tidak dilayani di antara badan yang macet: {jawab[:80]!r}")
    for s in klaim + macet:
        s.close()

    utas_tetes.join()
    periksa(
        hasil_tetes.get("detik", BATAS_TUTUP_BADAN) < BATAS_TUTUP_BADAN,
        f"badan yang menetes tidak diputus tepat waktu: {hasil_tetes.get('detik')}",
    )
    periksa(hasil_tetes.get("jawab") == b"", f"badan yang menetes dijawab: {hasil_tetes.get('jawab', b'')[:60]!r}")


if __name__ == "__main__":
    sys.exit(main())
