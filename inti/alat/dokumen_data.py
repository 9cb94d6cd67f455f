"""The check-or-write step every data generator ends with: with --periksa,
compare the generated documents byte for byte with the committed ones; else
write them to inti/data (or to the folder after --keluar)."""
import pathlib


def periksa_atau_tulis(dokumen, args, data, skrip):
    """Returns the exit status: 1 when --periksa finds a document that differs."""
    if "--periksa" in args:
        beda = [n for n, t in dokumen.items() if not (data / n).is_file() or (data / n).read_bytes() != t.encode("utf-8")]
        for n in beda:
            print(f"{n} berbeda dari hasil pembangkit; jalankan inti/alat/{skrip}")
        return 1 if beda else 0
    keluar = pathlib.Path(args[args.index("--keluar") + 1]) if "--keluar" in args else data
    keluar.mkdir(parents=True, exist_ok=True)
    for n, t in dokumen.items():
        (keluar / n).write_bytes(t.encode("utf-8"))
    return 0
