"""Flashing at power-on: F6 lists the update images of a USB stick, newest first, and the one confirmed is programmed
by the flasher that it carries, started from the image's own firmware volume; the machine restarts with the image in
its flash chip."""

import subprocess
import tempfile
import unittest
from pathlib import Path

from machine import BUILD, Machine

TOOL = BUILD / "tools/flashimage_tool"
FLASHER = BUILD / "reference/Flasher.efi"


def make_image(path, version, *options):
    subprocess.check_call([TOOL, path, version, *options])
    return path.read_bytes()


class Flashing(unittest.TestCase):
    def test_f6_programs_the_chosen_image_with_its_own_flasher_and_restarts(self):
        with tempfile.TemporaryDirectory() as stick, Machine() as pc:
            folder = Path(stick)
            (folder / "bios").mkdir()
            newest = make_image(folder / "bios" / "R5308NEW.ROM", "F1.50", "--flasher", FLASHER)
            make_image(folder / "QZ7VR4A1.ROM", "F1.20")
            pc.power_on(usb=stick)
            running = pc.flash_chip(0)
            self.assertNotEqual(running, newest)

            # The list, with the newest first; then the question, whose Yes is chosen.
            pc.press("f6").settle()
            pc.press("ret").settle()
            pc.press("ret")
            pc.wait_for_log("flasher: programming the image")
            pc.wait_for_log("flash service: image programmed")
            pc.wait_for_log("flasher: EFI_SUCCESS")
            pc.settle().press("ret")
            pc.wait_for_start()
            self.assertEqual(pc.flash_chip(0), newest)
            self.assertEqual(pc.flash_chip(1), running)


if __name__ == "__main__":
    unittest.main()
