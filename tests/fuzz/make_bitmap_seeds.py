#!/usr/bin/env python3
"""Writes the seed corpus of the BMP fuzz target: well-formed images of every depth the loader
takes, and headers broken in each way the loader must refuse or survive. Run it again after
changing a case; the files are committed beside it (bitmap_seeds/)."""
import os
import struct
import sys


def info_header(width, height, depth, colours_used=0, compression=0, size=40):
    return struct.pack('<IiiHHIIiiII', size, width, height, 1, depth, compression, 0,
                       2835, 2835, colours_used, 0)


def stride(width, depth):
    return (width * depth + 31) // 32 * 4


def bmp(width, height, depth, pixels=None, table=None, colours_used=0, compression=0,
        offset=None, file_size=None, info=None):
    if table is None:
        table = b''.join(struct.pack('<BBBB', (i * 37) & 255, (i * 91) & 255, (i * 13) & 255, 0)
                         for i in range(1 << depth)) if depth <= 8 else b''
    if pixels is None:
        rows = max(height, 0)
        pixels = bytes((i * 7 + 3) & 255 for i in range(stride(max(width, 1), depth) * rows))
    info = info if info is not None else info_header(width, height, depth, colours_used,
                                                     compression)
    if offset is None:
        offset = 14 + len(info) + len(table)
    body = info + table + pixels
    size = 14 + len(body) if file_size is None else file_size
    return b'BM' + struct.pack('<IHHI', size & 0xFFFFFFFF, 0, 0, offset & 0xFFFFFFFF) + body


def core_bmp(width, height, depth):
    info = struct.pack('<IHHHH', 12, width, height, 1, depth)
    table = b''.join(bytes(((i * 53) & 255, (i * 11) & 255, (i * 29) & 255))
                     for i in range(1 << depth))
    pixels = bytes((i * 5) & 255 for i in range(stride(width, depth) * height))
    return bmp(width, height, depth, pixels=pixels, table=table, info=info)


def board_like(width, height, depth):
    """Big enough to reach the first tile samples (x from 14, y from 185): a pattern that
    changes from tile to tile."""
    s = stride(width, depth)
    rows = bytearray(s * height)
    for y in range(height):
        for i in range(s):
            rows[y * s + i] = ((i // 12) * 40 + ((height - 1 - y) // 35) * 90) & 255
    return bmp(width, height, depth, pixels=bytes(rows))


def cases():
    for depth in (1, 4, 8, 16, 24, 32):
        yield f'good_{depth}bit_5x3', bmp(5, 3, depth)
        yield f'good_{depth}bit_1x1', bmp(1, 1, depth)
    yield 'good_core_header_8bit', core_bmp(6, 4, 8)
    yield 'good_core_header_1bit', core_bmp(9, 2, 1)
    yield 'good_8bit_few_colours', bmp(4, 4, 8, table=b'\x00\x00\xff\x00\xff\x00\x00\x00',
                                       colours_used=2)
    yield 'good_24bit_padded_data', bmp(3, 2, 24, pixels=bytes(range(40)))
    yield 'board_1bit_64x220', board_like(64, 220, 1)
    yield 'board_4bit_48x220', board_like(48, 220, 4)
    yield 'board_24bit_44x216', board_like(44, 216, 24)
    # Sizes that overflow 32 bits when multiplied, or are negative or zero.
    yield 'width_times_height_overflow', bmp(0x7FFFFFFF, 0x7FFFFFFF, 24, pixels=b'\x00' * 64)
    yield 'width_overflows_stride', bmp(0x7FFFFFFF, 1, 32, pixels=b'\x00' * 64)
    yield 'height_huge', bmp(2, 0x40000000, 24, pixels=b'\x00' * 64)
    yield 'negative_height', bmp(4, -4, 24, pixels=b'\x01' * 64)
    yield 'negative_width', bmp(-4, 4, 24, pixels=b'\x01' * 64)
    yield 'zero_width', bmp(0, 4, 24, pixels=b'\x01' * 64)
    yield 'zero_height', bmp(4, 0, 24, pixels=b'\x01' * 64)
    # Pixel data offsets past the end, at the end, and into the headers.
    yield 'offset_past_end', bmp(2, 2, 24, offset=0x10000)
    yield 'offset_at_end', bmp(2, 2, 24, offset=14 + 40 + 16)
    yield 'offset_into_file_header', bmp(2, 2, 24, offset=2)
    yield 'offset_into_info_header', bmp(2, 2, 8, offset=20)
    yield 'offset_zero', bmp(1, 1, 24, offset=0)
    # Colour counts beyond the depth's table, beyond the data, and huge.
    yield 'colours_used_beyond_table', bmp(2, 2, 8, table=b'\x10\x20\x30\x00' * 300,
                                           colours_used=300)
    yield 'colours_used_past_data', bmp(2, 2, 8, colours_used=100000)
    yield 'colours_used_huge', bmp(2, 2, 4, colours_used=0xFFFFFFFF)
    yield 'colours_used_on_24bit', bmp(2, 2, 24, table=b'\x01\x02\x03\x00' * 3,
                                       colours_used=3)
    yield 'index_past_short_table', bmp(4, 1, 8, table=b'\xff\xff\xff\x00', colours_used=1,
                                        pixels=bytes([0, 1, 200, 255]))
    # Truncated or inconsistent data.
    yield 'truncated_pixels', bmp(8, 8, 24)[:14 + 40 + 50]
    yield 'truncated_headers', bmp(8, 8, 24)[:30]
    yield 'file_size_larger_than_data', bmp(2, 2, 24, file_size=0xFFFFFFF0)
    yield 'file_size_zero', bmp(2, 2, 24, file_size=0)
    yield 'compressed_rle8', bmp(2, 2, 8, compression=1)
    yield 'unknown_depth_2', bmp(2, 2, 2, table=b'\x00' * 16)
    yield 'unknown_depth_0', bmp(2, 2, 0, table=b'')
    yield 'unknown_header_size', bmp(2, 2, 24, info=info_header(2, 2, 24, size=108))
    yield 'bad_magic', b'MB' + bmp(2, 2, 24)[2:]
    yield 'empty', b''


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__),
                                                                 'bitmap_seeds')
    os.makedirs(folder, exist_ok=True)
    for name, data in cases():
        with open(os.path.join(folder, name + '.bmp'), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
