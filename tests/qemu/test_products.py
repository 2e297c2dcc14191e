"""The products for a real board: the volume is sound, and the firmware's dispatcher starts the driver from it."""

import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from machine import BUILD, Machine

MEBIBYTE = 1 << 20


class Products(unittest.TestCase):
    def test_an_independent_parser_finds_no_fault_in_the_volume(self):
        with tempfile.TemporaryDirectory() as folder:
            volume = shutil.copy(BUILD / "Foyer.fv", folder)
            complaints = subprocess.check_output(["UEFIExtract", volume, "report"], text=True).splitlines()
            report = Path(volume + ".report.txt").read_text()
        # Only the volume at the very top of a flash chip has a top file.
        self.assertEqual([line for line in complaints if "Volume Top File" not in line], [])
        self.assertRegex(report, r"DXE driver .*\| Foyer")

    def test_they_fit_their_share_of_the_flash_chip(self):
        self.assertLessEqual((BUILD / "Foyer.efi").stat().st_size, 1.5 * MEBIBYTE)
        self.assertLessEqual((BUILD / "Foyer.fv").stat().st_size, 8 * MEBIBYTE)

    def test_the_build_with_real_port_instructions_runs_setup(self):
        with Machine(volume=BUILD / "Foyer.fv") as pc:
            pc.power_on().enter_setup().press("right", "down")
            self.assertEqual(pc.log().count("launcher: power on"), 1)


unittest.main()
