"""The window's size text (decimal units, three significant digits), for the tests that read it."""


def size_text(b):
    if b < 1000:
        return f"{b} bytes"
    for unit, d in (("KB", 1e3), ("MB", 1e6), ("GB", 1e9)):
        q = b / d
        if q < 1000 or unit == "GB":
            return f"{q:.{0 if q >= 100 else 1 if q >= 10 else 2}f} {unit}"
