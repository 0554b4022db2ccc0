"""What the viewer must show, worked out independently of its code: the
decode of a file's bytes as RGB rows, and the help screen's layout."""

import math

GREY = b"\x7f\x7f\x7f"
HELP_BASELINES = [30 + 20 * line for line in range(16)]


def decode(data, width, height, width_guess=640, bytes_per_pixel=2,
           flip=True, offset=0):
    """The view's RGB bytes, rows top to bottom."""
    row_bytes = width_guess * bytes_per_pixel
    shown = min(width, width_guess)
    rows = [GREY * width] * height
    for row in range(height):
        start = offset + row * row_bytes
        if start + row_bytes > len(data):
            break
        pixels = bytearray()
        for x in range(shown):
            at = start + x * bytes_per_pixel
            if bytes_per_pixel == 1:
                pixels += bytes((data[at],) * 3)
            elif bytes_per_pixel == 2:
                word = data[at] | data[at + 1] << 8
                pixels += bytes(((word >> 10 & 31) * 8, (word >> 5 & 31) * 8,
                                 (word & 31) * 8))
            else:
                pixels += bytes((data[at + 2], data[at + 1], data[at]))
        pixels += GREY * (width - shown)
        rows[height - 1 - row if flip else row] = bytes(pixels)
    return b"".join(rows)


def pattern(size, seed=1):
    """Bytes in which every shift of offset or width shows."""
    state = seed
    out = bytearray(size)
    for i in range(size):
        state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
        out[i] = state >> 24
    return bytes(out)


def blocks_of(region, width, height, block):
    """The view under a picture of width x height device pixels whose view
    pixels are block x block squares, from its top left; None when a block
    is not of one colour or the device pixels past the last whole block are
    not white."""
    if block == 1:
        return region
    view_width, view_height = width // block, height // block
    white = b"\xff\xff\xff"
    rows = []
    for y in range(height):
        row = region[y * width * 3:(y + 1) * width * 3]
        if y >= view_height * block:
            if row != white * width:
                return None
            continue
        if row[view_width * block * 3:] != white * (width - view_width *
                                                     block):
            return None
        if y % block:
            if row != region[(y - 1) * width * 3:y * width * 3]:
                return None
            continue
        view_row = bytearray()
        for x in range(0, view_width * block, block):
            pixel = row[x * 3:x * 3 + 3]
            if row[x * 3:(x + block) * 3] != pixel * block:
                return None
            view_row += pixel
        rows.append(bytes(view_row))
    return b"".join(rows)


def ink_rows(region, width, height):
    """The rows that hold the help text's ink."""
    rows = []
    for y in range(height):
        row = region[y * width * 3:(y + 1) * width * 3]
        if any(max(row[x:x + 3]) < 0xC0 for x in range(0, width * 3, 3)):
            rows.append(y)
    return rows


def repeated_lines(region, width, height):
    """The shares of the rows and of the columns with ink that repeat the
    row or column before them exactly: text drawn at one size and then
    stretched by a pixel's fraction repeats every few, text drawn at its
    size hardly ever does."""
    rows = ink_rows(region, width, height)
    inked = set(rows)

    def row(y):
        return region[y * width * 3:(y + 1) * width * 3]
    repeated_rows = sum(1 for y in rows if y - 1 in inked and row(y) ==
                        row(y - 1))
    columns = [region[x * 3::width * 3] + region[x * 3 + 1::width * 3] +
               region[x * 3 + 2::width * 3] for x in range(width)]
    inked_columns = [x for x in range(width) if min(columns[x]) < 0xC0]
    repeated_columns = sum(1 for x in inked_columns
                           if x > 0 and columns[x] == columns[x - 1])
    return (repeated_rows / max(1, len(rows)),
            repeated_columns / max(1, len(inked_columns)))


def is_help_screen(region, width, height, text_scale=1.0):
    """The help text's ink lies in its sixteen lines from x = 10 on, over
    white, each line text_scale times as far down and as tall as at 1x;
    returns a reason when it does not, None when it does."""
    ink_rows = set()
    for y in range(height):
        row = region[y * width * 3:(y + 1) * width * 3]
        for x in range(width):
            r, g, b = row[x * 3:x * 3 + 3]
            if r == g == b == 255:
                continue
            if max(r, g, b) >= 0xC0:
                continue
            if x < 10 * text_scale:
                return "ink left of the pen at %d,%d" % (x, y)
            ink_rows.add(y)
    # The pen's place scaled, on the nearest whole pixel.
    baselines = [math.floor(b * text_scale + 0.5) for b in HELP_BASELINES]
    # A glyph's ascent and descent at a fractional text scale round to a
    # whole pixel either way, as the font's hinting has it.
    above, below = math.ceil(11 * text_scale), math.ceil(3 * text_scale)
    for y in ink_rows:
        if not any(b - above <= y <= b + below for b in baselines):
            return "ink outside the lines at row %d" % y
    for b in baselines:
        # Text drawn at a larger size sits a little further above its line.
        if b < height and not (set(range(b - max(2, round(2 * text_scale)),
                                         b)) & ink_rows):
            return "no line on baseline %d" % b
    return None
