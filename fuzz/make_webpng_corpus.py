#!/usr/bin/env python3
"""Writes the seed corpus of the webpng harness into fuzz/corpus/webpng/:
small PNG pictures of every colour type the browser's decoder reads (grey,
RGB, palette, grey+alpha, RGBA), every row filter and every deflate block
type (stored, fixed and dynamic Huffman), one split over several IDAT chunks
and one with an ancillary chunk; and bare zlib streams, after two bytes of
expected size, of each block type. Deterministic: the same bytes every run."""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "webpng")
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def compress(raw, block):
    if block == "stored":
        return zlib.compress(raw, 0)
    strategy = zlib.Z_FIXED if block == "fixed" else zlib.Z_DEFAULT_STRATEGY
    c = zlib.compressobj(9, zlib.DEFLATED, 15, 9, strategy)
    return c.compress(raw) + c.flush()


def filtered_rows(width, height, colour, filters):
    bpp = CHANNELS[colour]
    stride = width * bpp
    raw = bytearray()
    previous = bytes(stride)
    for y in range(height):
        row = bytes(((x // 2) * 9 + y * 4 + (x * y) % 3) & (0x0F if colour == 3 else 0xFF) for x in range(stride))
        f = filters[y % len(filters)]
        out = bytearray()
        for i in range(stride):
            a = row[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if f == 0:
                p = 0
            elif f == 1:
                p = a
            elif f == 2:
                p = b
            elif f == 3:
                p = (a + b) >> 1
            else:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                p = a if pa <= pb and pa <= pc else b if pb <= pc else c
            out.append((row[i] - p) & 0xFF)
        raw += bytes([f]) + out
        previous = row
    return bytes(raw)


def picture(width, height, colour, filters, block, split=1, extra=b""):
    data = compress(filtered_rows(width, height, colour, filters), block)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0))
    if colour == 3:
        png += chunk(b"PLTE", bytes((i * 17, 255 - i * 9, i * 5) [k] for i in range(16) for k in range(3)))
    png += extra
    step = (len(data) + split - 1) // split
    for at in range(0, len(data), step):
        png += chunk(b"IDAT", data[at:at + step])
    return png + chunk(b"IEND", b"")


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {
        "grey-none-stored.png": picture(7, 5, 0, [0], "stored"),
        "rgb-sub-fixed.png": picture(6, 4, 2, [1], "fixed"),
        "palette-up-dynamic.png": picture(24, 16, 3, [2], "dynamic"),
        "grey-alpha-average-fixed.png": picture(5, 7, 4, [3], "fixed"),
        "rgba-paeth-dynamic.png": picture(48, 32, 6, [4], "dynamic"),
        "rgb-all-filters-split.png": picture(40, 20, 2, [0, 1, 2, 3, 4], "dynamic", split=3),
        "grey-text-chunk.png": picture(3, 2, 0, [4, 1], "fixed", extra=chunk(b"tEXt", b"Comment\x00seed")),
    }
    raw = b"".join(b"row %d of the seed, %s\n" % (i, b"ab" * (i % 5)) for i in range(60))
    for block in ("stored", "fixed", "dynamic"):
        files["stream-" + block] = struct.pack(">H", len(raw)) + compress(raw, block)
    for name, data in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
