"""The full-screen logo at power-on, the boot graphics table through which an operating system finds it, and Tab."""

import io
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

from PIL import Image, ImageDraw

from machine import BUILD, Machine, changed_pixels

BROWSER_SETTINGS = "C811FA38-42C8-4579-A9BB-60E94EDDFB34"
# The reference board keeps `Timeout` under its own vendor, since the emulator's firmware resets the global one.
KEPT_VARIABLES = "9C4D7E21-6A3F-4B85-8D10-E2F5A7B3C694"
DEFAULT_LOGO = "7BB28B99-61BB-11D5-9A5D-0090273FC14D"
QUIET_BOOT = bytes(32) + b"\x01"
OEM_ID = b"TUNDRA"


def with_quiet_boot(pc, seconds=60):
    pc.add_variable("ORVVRBSetup", BROWSER_SETTINGS, QUIET_BOOT)
    return pc.add_variable("Timeout", KEPT_VARIABLES, struct.pack("<H", seconds))


def acpi_tables(memory, signature):
    """The tables that the root table lists now, as {address: bytes}."""
    found = {}
    at = memory.find(b"RSD PTR ")
    while at >= 0:
        if sum(memory[at:at + 20]) % 256 == 0 and memory[at + 15] >= 2:
            root = struct.unpack_from("<Q", memory, at + 24)[0]
            if memory[root:root + 4] == b"XSDT":
                length = struct.unpack_from("<I", memory, root + 4)[0]
                for entry in struct.unpack_from(f"<{(length - 36) // 8}Q", memory, root + 36):
                    if memory[entry:entry + 4] == signature.encode():
                        found[entry] = memory[entry:entry + struct.unpack_from("<I", memory, entry + 4)[0]]
        at = memory.find(b"RSD PTR ", at + 1)
    return found


def boot_graphics(pc):
    """The one boot graphics table that the root table lists, which must be ours: its status, its place and its
    picture. The emulator's firmware publishes one of its own, for the logo that it showed before ours, which the
    reference board takes away."""
    memory = pc.memory()
    tables = list(acpi_tables(memory, "BGRT").values())
    assert len(tables) == 1, f"{len(tables)} boot graphics tables"
    table = tables[0]
    assert table[10:16] == OEM_ID, f"the table of {bytes(table[10:16])}"
    assert len(table) == 56 and sum(table) % 256 == 0, "a sound table"
    version, displayed, kind, address, x, y = struct.unpack_from("<HBBQII", table, 36)
    assert (version, kind) == (1, 0)
    size = struct.unpack_from("<I", memory, address + 2)[0]
    with Image.open(io.BytesIO(memory[address:address + size])) as picture:
        return displayed, (x, y), picture.convert("RGB")


def logo_volume(folder, logo):
    """The reference board's volume, with another default logo."""
    pictures = Path(folder, "pictures.txt")
    lines = (BUILD / "generated/pictures/files.txt").read_text().splitlines()
    first = next(index for index, line in enumerate(lines) if line.startswith(DEFAULT_LOGO))
    (Path(folder) / "logo.gif").write_bytes(logo)
    lines[first] = f"{DEFAULT_LOGO} raw {Path(folder) / 'logo.gif'}"
    pictures.write_text("\n".join(lines) + "\n")
    lists = [pictures, *(BUILD / "generated" / name for name in ("forms/files.txt", "fonts/files.txt", "SignOn.txt"))]
    driver = (BUILD / "generated/forms/files.txt").read_text().split()[0]
    volume = Path(folder, "Foyer.fv")
    subprocess.check_call([BUILD / "tools/volume_tool", volume, "--driver", driver, BUILD / "reference/Foyer.efi",
                           *lists])
    return volume


def animated_gif():
    """Three frames of a ring whose bright arc moves on, a fifth of a second apart."""
    frames = []
    for step in range(3):
        frame = Image.new("RGB", (160, 160), (0x01, 0x29, 0x28))
        draw = ImageDraw.Draw(frame)
        draw.ellipse((20, 20, 140, 140), outline=(0x08, 0x5F, 0x72), width=12)
        draw.arc((20, 20, 140, 140), 120 * step, 120 * step + 90, fill=(0x56, 0xDD, 0xFF), width=12)
        frames.append(frame)
    out = io.BytesIO()
    frames[0].save(out, "GIF", save_all=True, append_images=frames[1:], duration=200, loop=0)
    return out.getvalue()


def center(picture, size):
    x, y = picture.width // 2, picture.height // 2
    return picture.crop((x - size // 2, y - size // 2, x + size // 2, y + size // 2))


class QuietBoot(unittest.TestCase):
    def test_the_logo_is_published_as_shown_until_tab_shows_the_text_screen(self):
        with Machine() as pc:
            with_quiet_boot(pc).power_on()
            pc.wait_until(lambda: center(pc.screenshot(), 100).getextrema() != ((0, 0),) * 3, "the logo")
            logo = pc.settle().screenshot()

            displayed, (x, y), picture = boot_graphics(pc)
            self.assertEqual(displayed, 1)
            self.assertEqual(x + picture.width // 2, logo.width // 2)
            shown = logo.crop((x, y, x + picture.width, y + picture.height))
            self.assertEqual(changed_pixels(picture, shown), 0)

            pc.press("tab").settle()
            self.assertGreater(changed_pixels(pc.screenshot(), logo), logo.width * logo.height // 100)
            self.assertEqual(boot_graphics(pc)[0], 0)

    def test_an_animated_logo_moves_and_is_published_as_not_shown(self):
        with tempfile.TemporaryDirectory() as folder, Machine(volume=logo_volume(folder, animated_gif())) as pc:
            with_quiet_boot(pc).power_on()
            pc.wait_until(lambda: center(pc.screenshot(), 100).getextrema() != ((0, 0),) * 3, "the logo")
            first = center(pc.screenshot(), 160)
            pc.wait_until(lambda: changed_pixels(center(pc.screenshot(), 160), first) > 500, "the next frame")
            pc.wait_until(lambda: changed_pixels(center(pc.screenshot(), 160), first) == 0, "the first frame again")
            self.assertEqual(boot_graphics(pc)[0], 0)


unittest.main()
