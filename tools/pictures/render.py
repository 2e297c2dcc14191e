#!/usr/bin/python3
"""Turns the picture manifest into the driver's header of names and the volume's picture files.

    render.py names    MANIFEST GENERATED-FOLDER    assets/Pictures.h
    render.py pictures MANIFEST GENERATED-FOLDER    pictures/NAME.png and pictures/files.txt

assets/README.md describes the manifest and the {{...}} fields of the SVG sources.
"""

import argparse
import hashlib
import io
import re
import subprocess
import sys
import uuid
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass
from pathlib import Path

from PIL import Image

COLOR_KEY = (0xFE, 0xFE, 0xFE)
ICON_GRID = 20


class ArtworkError(Exception):
    """A fault in the manifest or in a source."""


@dataclass
class Picture:
    """One row of the manifest."""

    name: str
    guid: uuid.UUID
    width: int
    height: int
    source: str
    options: dict

    @property
    def file_name(self):
        return f"{self.name}.{self.options.get('format', 'png')}"


def table_rows(path):
    """The line number and the fields of each line that is not blank or a comment."""
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if line.strip() and not line.startswith("#"):
            yield number, line.split()


def parse_option(text):
    key, value = text.split("=", 1)
    return key, int(value) if re.fullmatch(r"-?\d+", value) else value


def read_manifest(path):
    pictures = {}
    guids = set()
    for number, fields in table_rows(path):
        try:
            name, guid, size, source, *options = fields
            width, height = map(int, size.split("x"))
            if name in pictures:
                raise ValueError(f"{name} is listed twice")
            if guid == "+" and pictures:
                guid = next(reversed(pictures.values())).guid
            elif (guid := uuid.UUID(guid)) in guids:
                raise ValueError(f"{guid} is already taken")
            guids.add(guid)
            pictures[name] = Picture(name, guid, width, height, source, dict(map(parse_option, options)))
        except ValueError as error:
            raise ArtworkError(f"{path}:{number}: {error}") from error
    return list(pictures.values())


def write_if_changed(path, text):
    if not path.exists() or path.read_text(encoding="utf-8") != text:
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


def guid_initializer(guid):
    tail = ", ".join(f"0x{byte:02X}" for byte in guid.bytes[8:])
    return f"{{0x{guid.time_low:08X}, 0x{guid.time_mid:04X}, 0x{guid.time_hi_version:04X}, {{{tail}}}}}"


def write_names(pictures, generated):
    header = [
        "// The firmware file of each picture. Generated from assets/manifest.txt.",
        "#pragma once",
        "",
        '#include "platform/uefi/Base.h"',
        "",
        "namespace foyer::Picture {",
        *(f"inline constexpr EFI_GUID {p.name} = {guid_initializer(p.guid)};" for p in pictures),
        "}  // namespace foyer::Picture",
    ]
    write_if_changed(generated / "assets/Pictures.h", "\n".join(header) + "\n")


class Sources:
    """The SVG sources, with the palette and the shapes that they share."""

    def __init__(self, folder):
        self.folder = folder
        self.palette = {fields[0]: fields[1] for _, fields in table_rows(folder / "palette.txt")}
        self.shapes = {}
        for sheet in ("icons.svg", "marks.svg"):
            text = (folder / sheet).read_text(encoding="utf-8")
            self.shapes.update(re.findall(r'<symbol id="([\w-]+)">(.*?)</symbol>', text, re.DOTALL))

    def expand(self, picture):
        """The picture's source as plain SVG."""
        names = {"w": picture.width, "h": picture.height, "icon": self.icon, "shape": self.shape, **self.palette}
        try:
            text = (self.folder / picture.source).read_text(encoding="utf-8")
            defaults = re.search(r"<!-- options: (.*?) -->", text)
            options = dict(map(parse_option, defaults[1].split() if defaults else ())) | picture.options
            names |= {key: self.palette.get(value, value) for key, value in options.items()}
            return self.fill(text, names)
        except (OSError, NameError, KeyError, SyntaxError, TypeError) as error:
            raise ArtworkError(f"{picture.name} ({picture.source}): {error!r}") from error

    @staticmethod
    def fill(text, names):
        def evaluate(field):
            value = eval(f"({field[1]})", dict(names))
            return "".join(value) if isinstance(value, list) else str(value)

        return re.sub(r"\{\{(.*?)\}\}", evaluate, text, flags=re.DOTALL)

    def shape(self, name):
        return self.fill(self.shapes[name], self.palette)

    def icon(self, name, x, y, size, color, tint=None):
        """An icon of the family; `tint` fills its body in place of a faint wash of `color`."""
        scale = size / ICON_GRID
        stroke = 1.5 if size <= ICON_GRID else round(size / 15)
        nudge = stroke / 2 % 1 if stroke % 1 == 0 else 0.25  # puts the stroke's edge between two pixels
        return (
            f'<g transform="translate({x + nudge} {y + nudge}) scale({scale})" color="{color}" stroke="{color}" '
            f'stroke-width="{stroke / scale}" stroke-linecap="round" stroke-linejoin="round" '
            f'fill="{tint or color}" fill-opacity="{1 if tint else 0.18}">{self.shape(name)}</g>'
        )


def rasterize(picture, svg):
    command = ["rsvg-convert", f"--width={picture.width}", f"--height={picture.height}"]
    result = subprocess.run(command, input=svg.encode(), capture_output=True, check=False)
    if result.returncode != 0:
        raise ArtworkError(f"{picture.name} ({picture.source}): {result.stderr.decode().strip()}")
    return Image.open(io.BytesIO(result.stdout)).convert("RGBA")


def apply_color_key(image):
    keyed = Image.new("RGB", image.size, COLOR_KEY)
    keyed.paste(image.convert("RGB"), mask=image.getchannel("A").point(lambda alpha: 255 * (alpha >= 128)))
    return keyed


def render(picture, svg, folder):
    output = folder / picture.file_name
    fingerprint = folder / "fingerprints" / picture.name
    digest = hashlib.sha256((repr(picture) + svg).encode() + Path(__file__).read_bytes()).hexdigest()
    if output.exists() and fingerprint.exists() and fingerprint.read_text(encoding="utf-8") == digest:
        return
    image = rasterize(picture, svg)
    if picture.options.get("transparent") == "key":
        image = apply_color_key(image)
    elif image.getchannel("A").getextrema() == (255, 255):
        image = image.convert("RGB")
    image.save(output)
    write_if_changed(fingerprint, digest)


def render_all(pictures, sources, folder):
    folder.mkdir(parents=True, exist_ok=True)
    with ThreadPoolExecutor(4) as pool:
        list(pool.map(lambda picture: render(picture, sources.expand(picture), folder), pictures))
    # Always written: its date tells the build to pack the volume again.
    files = (f"{str(p.guid).upper()} raw {folder.resolve() / p.file_name}\n" for p in pictures)
    (folder / "files.txt").write_text("".join(files), encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("step", choices=["names", "pictures"])
    parser.add_argument("manifest", type=Path)
    parser.add_argument("generated", type=Path)
    arguments = parser.parse_args()
    try:
        pictures = read_manifest(arguments.manifest)
        if arguments.step == "names":
            write_names(pictures, arguments.generated)
        else:
            render_all(pictures, Sources(arguments.manifest.parent), arguments.generated / "pictures")
    except ArtworkError as error:
        sys.exit(str(error))


if __name__ == "__main__":
    main()
