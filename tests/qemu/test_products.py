"""The products for a real board: the volume is sound, and the firmware's dispatcher starts the driver from it."""

import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from PIL import ImageChops

from machine import BUILD, Machine, changed_pixels

MEBIBYTE = 1 << 20
SETUP_DATA_SECTION = "FE612B72-203C-47B1-8560-A66D946EB371"


def bright_pixels_that_changed(before, after):
    """How many pixels of light ink, such as text on the dark theme, `after` has where it differs from `before`."""
    changed = ImageChops.difference(before, after).convert("L").point(lambda level: 255 * (level > 0))
    light = after.convert("L").point(lambda level: 255 * (level > 160))
    return ImageChops.multiply(changed, light).histogram()[255]


class Products(unittest.TestCase):
    def test_an_independent_parser_finds_no_fault_in_the_volume(self):
        with tempfile.TemporaryDirectory() as folder:
            volume = shutil.copy(BUILD / "Foyer.fv", folder)
            complaints = subprocess.check_output(["UEFIExtract", volume, "report"], text=True).splitlines()
            report = Path(volume + ".report.txt").read_text()
        # Only the volume at the very top of a flash chip has a top file.
        self.assertEqual([line for line in complaints if "Volume Top File" not in line], [])
        driver = re.search(r"DXE driver .*\| Foyer\n((?: Section .*\n)+)", report)
        self.assertIsNotNone(driver, report)
        self.assertIn("PE32 image", driver[1])
        self.assertIn(SETUP_DATA_SECTION, driver[1])

    def test_they_fit_their_share_of_the_flash_chip(self):
        self.assertLessEqual((BUILD / "Foyer.efi").stat().st_size, 1.5 * MEBIBYTE)
        self.assertLessEqual((BUILD / "Foyer.fv").stat().st_size, 8 * MEBIBYTE)

    def test_the_build_with_real_port_instructions_shows_setup_as_the_reference_build_does(self):
        screens = []
        for volume in BUILD / "Foyer.fv", BUILD / "reference/Foyer.fv":
            with Machine(volume=volume) as pc:
                page = pc.power_on().enter_setup().screenshot()
                general_help = pc.press("f1").settle().screenshot()
                pc.press("ret", "right", "left").settle()
                log = pc.log()
                screens.append((page, general_help))
            self.assertEqual(log.count("launcher: power on"), 1, volume)
            self.assertRegex(log, r'"Setup": \d+ forms, \d+ controls, stored')
            self.assertNotIn("ASSERT", log)
            # The help's lines are the driver's own strings.
            self.assertGreater(bright_pixels_that_changed(page, general_help), 2000, volume)
        (product_page, product_help), (reference_page, reference_help) = screens
        tolerance = product_page.width * product_page.height // 1000
        self.assertLessEqual(changed_pixels(product_page, reference_page), tolerance)
        self.assertLessEqual(changed_pixels(product_help, reference_help), tolerance)


unittest.main()
