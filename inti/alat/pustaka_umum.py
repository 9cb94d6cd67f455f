"""Helpers the library generators share: a number as the documents write it,
a row as one compact JSON line, and codes in printed order."""
import json
import re


def bulat(v):
    """A whole number without its ".0"; any other kept to ten decimals."""
    v = round(float(v), 10)
    return int(v) if v == int(v) else v


def baris_json(row):
    return json.dumps(row, ensure_ascii=False, separators=(",", ":"))


def kunci_alami(kode, huruf_ikut_angka=True):
    """Codes in printed order: "2.2.1.1.1a" after "2.2.1.1.1", before
    "2.2.1.1.2". Without huruf_ikut_angka a part of a number and letters
    ("1c") sorts after every plain number, the order the water documents
    were first written in and keep."""
    hasil = []
    for b in re.split(r"[.#]", kode):
        m = re.fullmatch(r"(\d+)([a-z]*)", b) if huruf_ikut_angka else re.fullmatch(r"(\d+)()", b)
        hasil.append((0, int(m.group(1)), m.group(2)) if m else (1, 0, b))
    return hasil
