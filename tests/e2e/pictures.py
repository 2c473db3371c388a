"""Pictures as the screen shows them: RGB rasters, the two stimulus panels the
program must show, their comparison pixel for pixel, and PNG and BMP encoding.

A Picture keeps one bytes-like plane per channel, row after row, so that two
pictures compare as three byte strings and only a difference costs a pixel loop.
"""

import struct
import zlib

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
RED = (255, 0, 0)
BLUE = (0, 0, 255)

PANEL = 400


class Picture:
    def __init__(self, width, height, planes=None, colour=WHITE):
        self.width = width
        self.height = height
        if planes is None:
            planes = [bytearray([level]) * (width * height) for level in colour]
        self.planes = planes

    def pixel(self, x, y):
        i = y * self.width + x
        return tuple(plane[i] for plane in self.planes)

    def fill(self, left, top, right, bottom, colour):
        """Fills columns left..right-1 of rows top..bottom-1, clipped to the picture."""
        left, right = max(left, 0), min(right, self.width)
        top, bottom = max(top, 0), min(bottom, self.height)
        if left >= right or top >= bottom:
            return
        for plane, level in zip(self.planes, colour):
            run = bytes([level]) * (right - left)
            for y in range(top, bottom):
                start = y * self.width + left
                plane[start:start + right - left] = run

    def ring(self, left, top, right, bottom, colour):
        """The one-pixel outline of columns left..right-1 and rows top..bottom-1."""
        self.fill(left, top, right, top + 1, colour)
        self.fill(left, bottom - 1, right, bottom, colour)
        self.fill(left, top, left + 1, bottom, colour)
        self.fill(right - 1, top, right, bottom, colour)

    def difference(self, other):
        """None when equal, else a sentence naming the first differing pixel and the count."""
        if (self.width, self.height) != (other.width, other.height):
            return f"size {self.width}x{self.height}, expected {other.width}x{other.height}"
        if all(bytes(a) == bytes(b) for a, b in zip(self.planes, other.planes)):
            return None
        first = None
        count = 0
        for i in range(self.width * self.height):
            mine = tuple(plane[i] for plane in self.planes)
            theirs = tuple(plane[i] for plane in other.planes)
            if mine != theirs:
                count += 1
                if first is None:
                    first = (i % self.width, i // self.width, mine, theirs)
        x, y, mine, theirs = first
        return f"{count} pixels differ, first at ({x}, {y}): {mine}, expected {theirs}"


def centred_offset(side):
    """200 - side/2 with the half going to the even neighbour, as both drawings place their squares."""
    return 200 - round(side / 2)


def test_panel(side=60, background=BLUE, square=RED, panel=PANEL):
    """The test panel after a trial: the background inside a black frame, then the
    square filled one pixel short on the right and at the bottom (clear pen).
    A panel scaled with the layout has a larger raster; the square stays at (200, 200)."""
    picture = Picture(panel, panel, colour=BLACK)
    picture.fill(1, 1, panel - 1, panel - 1, background)
    left = centred_offset(side)
    picture.fill(left, left, left + side - 1, left + side - 1, square)
    return picture


def test_panel_without_square(background=BLUE):
    """The test panel when the side field failed after the background was drawn."""
    picture = Picture(PANEL, PANEL, colour=BLACK)
    picture.fill(1, 1, PANEL - 1, PANEL - 1, background)
    return picture


def comparison_panel(side, surround=WHITE, panel=PANEL):
    """The comparison panel: the surround in a black frame and a white square with a black outline."""
    picture = Picture(panel, panel, colour=BLACK)
    picture.fill(1, 1, panel - 1, panel - 1, surround)
    left = centred_offset(side)
    picture.fill(left, left, left + side, left + side, WHITE)
    picture.ring(left, left, left + side, left + side, BLACK)
    return picture


def outline_span(picture, row=200):
    """The first and last black column of a row inside the panel's frame, or None."""
    black = [x for x in range(1, picture.width - 1) if picture.pixel(x, row) == BLACK]
    return (black[0], black[-1]) if black else None


def bmp_bytes(picture):
    """The 24-bit bottom-up BMP file of a picture (rows padded to 4 bytes)."""
    row_length = (picture.width * 3 + 3) // 4 * 4
    image_size = row_length * picture.height
    header = b"BM" + struct.pack("<IHHI", 54 + image_size, 0, 0, 54)
    header += struct.pack("<IiiHHIIiiII", 40, picture.width, picture.height, 1, 24, 0, image_size, 0, 0, 0, 0)
    red, green, blue = picture.planes
    rows = []
    for y in reversed(range(picture.height)):
        start = y * picture.width
        row = bytearray(picture.width * 3)
        row[0::3] = blue[start:start + picture.width]
        row[1::3] = green[start:start + picture.width]
        row[2::3] = red[start:start + picture.width]
        rows.append(bytes(row) + bytes(row_length - len(row)))
    return header + b"".join(rows)


def png_bytes(picture):
    """An 8-bit RGB PNG of a picture, every row unfiltered."""
    red, green, blue = picture.planes
    raw = bytearray()
    for y in range(picture.height):
        start = y * picture.width
        row = bytearray(picture.width * 3)
        row[0::3] = red[start:start + picture.width]
        row[1::3] = green[start:start + picture.width]
        row[2::3] = blue[start:start + picture.width]
        raw += b"\x00" + row

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", picture.width, picture.height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


def read_png(data):
    """The picture of an 8-bit RGB or RGBA PNG without interlacing (alpha is dropped)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    position, chunks = 8, {}
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        chunks.setdefault(kind, []).append(data[position + 8:position + 8 + length])
        position += 12 + length
    width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"][0])
    if depth != 8 or colour_type not in (2, 6) or interlace != 0:
        raise ValueError(f"unsupported PNG: depth {depth}, colour type {colour_type}, interlace {interlace}")
    channels = 3 if colour_type == 2 else 4
    stride = width * channels
    raw = zlib.decompress(b"".join(chunks[b"IDAT"]))
    previous = bytearray(stride)
    planes = [bytearray(), bytearray(), bytearray()]
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            up_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - up_left
                distances = (abs(estimate - left), abs(estimate - up), abs(estimate - up_left))
                row[i] = (row[i] + (left, up, up_left)[distances.index(min(distances))]) & 0xFF
        for channel, plane in enumerate(planes):
            plane += row[channel::channels]
        previous = row
    return Picture(width, height, planes)
