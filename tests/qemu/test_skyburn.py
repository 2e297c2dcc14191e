"""The internet update on the emulator. The update server names a newer firmware of the board, and the maker's download
server holds it in an archive made with the zip command; the update unpacks and programs it, and the machine restarts
with it in flash chip A."""

import subprocess
import tempfile
import unittest
from pathlib import Path

from machine import BUILD, Machine

TOOL = BUILD / "tools/flashimage_tool"

ANSWER = (b'<?xml version="1.0"?><Firmware Model="FY-REF1">'
          b'<Bios Version="F1.50" Type="Normal"><Description>Improves memory compatibility.</Description>'
          b'<File OS="BIOS">/bios/FY-REF1 F1.50.zip</File></Bios></Firmware>')


def make_site(folder):
    """The update server's answer, and the archive on the maker's download server; returns the image in it."""
    (folder / "support").mkdir(parents=True)
    (folder / "support/Freshline.asp").write_bytes(ANSWER)
    with tempfile.TemporaryDirectory() as work:
        image = Path(work) / "R5308.ROM"
        subprocess.check_call([TOOL, image, "F1.50"])
        (folder / "bios").mkdir()
        subprocess.check_call(["zip", "-q", "-j", folder / "bios/FY-REF1 F1.50.zip", image])
        return image.read_bytes()


class Skyburn(unittest.TestCase):
    def test_the_servers_firmware_is_downloaded_unpacked_and_programmed(self):
        with Machine() as pc:
            newest = make_site(pc.state / "site")
            pc.power_on().enter_setup()
            running = pc.flash_chip(0)
            self.assertNotEqual(running, newest)
            # Tools is the fourth tab; the online update stands seventh from its end, and starts from its second row.
            pc.press("home", "right", "right", "right").settle().press("end", *["up"] * 7, "ret").settle()
            pc.press("down", "ret")
            # The network takes its address first; then the update server names the firmware, and the box that
            # offers it opens with Cancel chosen.
            pc.wait_for_log("network: connected to host 100")
            pc.settle(2).press("left", "ret")
            pc.wait_for_log("network: connected to host 102")
            pc.wait_for_log("flash service: image programmed")
            pc.settle().press("ret")
            pc.wait_for_start()
            self.assertEqual(pc.flash_chip(0), newest)


if __name__ == "__main__":
    unittest.main()
