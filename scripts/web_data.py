#!/usr/bin/env python3
"""Copies the generated data/ folder for the browser build's data package.

  python3 scripts/web_data.py SRC DST

Every file is copied as it is, but for the pictures: an 8-bit PNG is written
again with the same pixels and chunks, its image data unfiltered and stored
in deflate's uncompressed blocks (filter type 0 on every row, zlib level 0);
an RGB picture whose every pixel is grey (the masks) as greyscale, one byte
a pixel instead of three, which the page then has a third as much of to
receive and decode.
The site's brotli and gzip twins then compress the pixels themselves, which
brotli does far better than deflate does (the package's brotli twin is about
120 KB smaller, its gzip twin a little), and the page's PNG decoder has
nothing to inflate or unfilter. A PNG this does not read (another bit depth,
interlaced, damaged) is copied as it is. Files whose names start with a dot
(the generator's stamps) are left out. The output is deterministic.
"""
import os
import shutil
import struct
import sys
import zlib

SIGNATURE = b'\x89PNG\r\n\x1a\n'
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}  # colour type -> samples a pixel


def chunks_of(data):
    """The PNG's chunks as (type, body), or None when it is not one."""
    if data[:8] != SIGNATURE:
        return None
    chunks, at = [], 8
    while at + 12 <= len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if len(body) != length or zlib.crc32(kind + body) != struct.unpack('>I', data[at + 8 + length:at + 12 + length])[0]:
            return None
        chunks.append((kind, body))
        at += 12 + length
        if kind == b'IEND':
            return chunks
    return None


def unfiltered(rows, width, height, bpp):
    """The scanlines of filtered image data, unfiltered (None when short)."""
    stride = width * bpp
    if len(rows) < height * (stride + 1):
        return None
    out, prior = bytearray(), bytearray(stride)
    for y in range(height):
        kind = rows[y * (stride + 1)]
        line = bytearray(rows[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = prior[i]
            corner = prior[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
            elif kind != 0:
                return None
        out += b'\0' + line
        prior = line
    return bytes(out)


def greyscale(plain, width, height):
    """Unfiltered RGB scanlines as greyscale ones, or None when a pixel is not grey."""
    stride = width * 3
    out = bytearray()
    for y in range(height):
        line = plain[y * (stride + 1) + 1:(y + 1) * (stride + 1)]
        red, green, blue = line[0::3], line[1::3], line[2::3]
        if red != green or red != blue:
            return None
        out += b'\0' + red
    return bytes(out)


def stored_png(data):
    """The PNG again with its image data unfiltered and stored; None when it cannot be."""
    chunks = chunks_of(data)
    if not chunks or chunks[0][0] != b'IHDR' or len(chunks[0][1]) != 13:
        return None
    width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', chunks[0][1])
    if depth != 8 or interlace != 0 or colour not in CHANNELS:
        return None
    try:
        rows = zlib.decompress(b''.join(body for kind, body in chunks if kind == b'IDAT'))
    except zlib.error:
        return None
    plain = unfiltered(rows, width, height, CHANNELS[colour])
    if plain is None:
        return None
    header = chunks[0][1]
    # Chunks whose meaning depends on the colour type keep a picture RGB.
    if colour == 2 and not any(kind in (b'PLTE', b'tRNS', b'bKGD', b'sBIT') for kind, _ in chunks):
        grey = greyscale(plain, width, height)
        if grey is not None:
            plain, header = grey, header[:9] + b'\0' + header[10:]
    out, idat_written = bytearray(SIGNATURE), False
    for kind, body in chunks:
        if kind == b'IHDR':
            body = header
        if kind == b'IDAT':
            if idat_written:
                continue
            kind, body, idat_written = b'IDAT', zlib.compress(plain, 0), True
        out += struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    return bytes(out)


def main():
    if len(sys.argv) != 3 or not os.path.isdir(sys.argv[1]):
        print('usage: web_data.py SRC DST', file=sys.stderr)
        return 2
    source, target = sys.argv[1:]
    shutil.rmtree(target, ignore_errors=True)
    os.makedirs(target)
    for name in sorted(os.listdir(source)):
        path = os.path.join(source, name)
        if name.startswith('.') or not os.path.isfile(path):
            continue
        with open(path, 'rb') as file:
            data = file.read()
        written = stored_png(data) if name.endswith('.png') else None
        with open(os.path.join(target, name), 'wb') as file:
            file.write(written if written is not None else data)
    return 0


if __name__ == '__main__':
    sys.exit(main())
