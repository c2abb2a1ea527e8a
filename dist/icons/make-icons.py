#!/usr/bin/env python3
"""Draws the program icon: the scalable SVG and the PNG sizes of the icon theme.

The shapes below are the window icon's design (res/mirelan-32.xpm) on its
32-unit grid: a page with a blue band, three yellow boxes, grey lines and a
red tick. 16 and 32 pixels are the hand-set pixel pictures themselves; the
larger sizes are drawn from the shapes with ImageMagick, so that they are as
sharp as the SVG. Run it after changing the design and commit the results.
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.join(HERE, "..", "..", "res")

# (kind, fill, stroke, stroke width, coordinates)
SHAPES = [
    ("rect", "#FFFFFF", "#000000", 1.0, (4.5, 2.5, 23, 27)),
    ("rect", "#0000FF", None, 0, (5, 3, 22, 5)),
    ("rect", "#FFFF00", None, 0, (8, 10, 4, 4)),
    ("rect", "#FFFF00", None, 0, (8, 16, 4, 4)),
    ("rect", "#FFFF00", None, 0, (8, 22, 4, 4)),
    ("rect", "#808080", None, 0, (17, 12, 8, 1)),
    ("rect", "#808080", None, 0, (14, 18, 11, 1)),
    ("rect", "#808080", None, 0, (14, 24, 11, 1)),
    ("tick", None, "#FF0000", 2.4, ((6.5, 12.5), (10.5, 16.5), (19.5, 8.5))),
]


def svg():
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">']
    for kind, fill, stroke, width, c in SHAPES:
        if kind == "rect":
            x, y, w, h = c
            style = f'fill="{fill}"' + (f' stroke="{stroke}" stroke-width="{width}"' if stroke else "")
            out.append(f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" {style}/>')
        else:
            points = " ".join(f"{x},{y}" for x, y in c)
            out.append(f'  <polyline points="{points}" fill="none" stroke="{stroke}" stroke-width="{width}"'
                       ' stroke-linecap="round" stroke-linejoin="round"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def draw_args(size):
    s = size / 32.0
    args = []
    for kind, fill, stroke, width, c in SHAPES:
        args += ["-fill", fill or "none", "-stroke", stroke or "none", "-strokewidth", str(width * s)]
        if kind == "rect" and not stroke:
            x, y, w, h = c
            # A filled rectangle is given by its first and last pixel.
            args += ["-draw", f"rectangle {x * s},{y * s} {(x + w) * s - 1},{(y + h) * s - 1}"]
        elif kind == "rect":
            # Outlines run along pixel centres, half a pixel in from the edge.
            x, y, w, h = c
            args += ["-draw", f"rectangle {x * s - 0.5},{y * s - 0.5} {(x + w) * s - 0.5},{(y + h) * s - 0.5}"]
        else:
            args += ["-draw", "stroke-linecap round stroke-linejoin round polyline "
                     + " ".join(f"{x * s - 0.5},{y * s - 0.5}" for x, y in c)]
    return args


def main():
    with open(os.path.join(HERE, "mirelan.svg"), "w") as f:
        f.write(svg())
    for size in (16, 32):
        subprocess.run(["convert", os.path.join(RES, f"mirelan-{size}.xpm"), "-depth", "8", "-strip",
                        os.path.join(HERE, f"mirelan-{size}.png")], check=True)
    for size in (48, 64, 128, 256):
        subprocess.run(["convert", "-size", f"{size}x{size}", "xc:none", *draw_args(size), "-depth", "8", "-strip",
                        os.path.join(HERE, f"mirelan-{size}.png")], check=True)


if __name__ == "__main__":
    main()
