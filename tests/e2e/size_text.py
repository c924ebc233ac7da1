"""The window's size and count texts (decimal units, three significant digits; singular for one), for
the tests that read them."""


def count_text(n, noun):
    """1 -> "1 file", 1234 -> "1,234 files"."""
    return f"{n:,} {noun}" + ("" if n == 1 else "s")


def size_text(b):
    if b < 1000:
        return count_text(b, "byte")
    for unit, d in (("KB", 1e3), ("MB", 1e6), ("GB", 1e9)):
        q = b / d
        if q < 1000 or unit == "GB":
            return f"{q:.{0 if q >= 100 else 1 if q >= 10 else 2}f} {unit}"
