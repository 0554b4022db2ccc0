"""What the viewer must show, worked out independently of its code: the
decode of a file's bytes as RGB rows, and the help screen's layout."""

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


def is_help_screen(region, width, height, scale=1):
    """The help text's ink lies in its sixteen lines from x = 10 on, over
    white; returns a reason when it does not, None when it does. At a
    display's scale the lines' places are the logical ones times the scale
    (the text is drawn at the device's resolution)."""
    pen = int(10 * scale)
    ink_rows = set()
    for y in range(height):
        row = region[y * width * 3:(y + 1) * width * 3]
        for x in range(width):
            r, g, b = row[x * 3:x * 3 + 3]
            if r == g == b == 255:
                continue
            if max(r, g, b) >= 0xC0:
                continue
            if x < pen:
                return "ink left of the pen at %d,%d" % (x, y)
            ink_rows.add(y)
    baselines = [round(b * scale) for b in HELP_BASELINES]
    for y in ink_rows:
        if not any(b - 11 * scale <= y <= b + 3 * scale for b in baselines):
            return "ink outside the lines at row %d" % y
    for b in baselines:
        if b < height and not (set(range(b - max(2, round(2 * scale)), b))
                               & ink_rows):
            return "no line on baseline %d" % b
    return None
