"""Flashing at power-on: F6 lists the update images of a USB stick, newest first, and the one confirmed is programmed
by the flasher that it carries, started from the image's own firmware volume; the machine restarts with the image in
its flash chip. A chip whose firmware is damaged is recovered from the image on a stick."""

import subprocess
import tempfile
import unittest
from pathlib import Path

from disks import make_looping_stick
from machine import BUILD, IN_SETUP, Machine, changed_pixels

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

    def test_a_worn_chip_gets_its_firmware_back_and_the_update_fails_without_a_restart(self):
        with tempfile.TemporaryDirectory() as stick, Machine() as pc:
            make_image(Path(stick) / "R5308NEW.ROM", "F1.50")
            pc.power_on(usb=stick, worn_chip="A")
            running = pc.flash_chip(0)
            pc.press("f6").settle()
            pc.press("ret").settle()
            pc.press("ret")
            for _ in range(3):
                pc.wait_for_log("flash service: the chip did not take the image")
                # The service's own message, then the question whether to try again.
                pc.settle().press("ret")
                pc.settle().press("ret")
            pc.settle()
            self.assertEqual(pc.log().count("flash service: the chip did not take the image"), 3)
            self.assertNotIn("launcher: power on", pc.log().split("flash service: programming")[-1])
            pc.power_off()
            self.assertEqual(pc.flash_chip(0), running)

    def test_a_stick_whose_root_folder_leads_back_into_itself_stops_neither_power_on_nor_f6(self):
        with Machine() as pc:
            # The machine keeps the stick as its usb.img from one power-on to the next.
            make_looping_stick(pc.state / "usb.img")
            pc.power_on()
            # F6 finds no image, as the stick is left closed, and says so; after Ok nothing boots, so setup follows.
            pc.press("f6").settle()
            self.assertIn("files: a FAT volume's root folder leads back into itself", pc.log())
            pc.press("ret").wait_for_log(IN_SETUP)

    def test_a_damaged_chip_is_recovered_from_the_image_on_a_stick(self):
        with tempfile.TemporaryDirectory() as stick, Machine() as pc:
            factory = make_image(pc.state / "factory.rom", "F1.4a")
            damaged = bytearray(factory)
            damaged[0x600000] ^= 1
            pc.put_flash_chips(damaged, factory)

            # Without a stick the board says so, and boots as it would.
            pc.power_on()
            self.assertIn("launcher: chip A fails its seal, and no USB stick holds R5308.ROM", pc.log())
            self.assertNotIn("flash service: programming", pc.log())
            pc.power_off()

            recovery = make_image(Path(stick) / "R5308.ROM", "F1.50")
            pc.power_on(usb=stick)
            self.assertIn("launcher: chip A fails its seal: a recovery boot with R5308.ROM", pc.log())
            loaded = pc.screenshot()
            pc.wait_for_log("flash service: programming Recovery UEFI")
            # Held still, so that the progress box is seen before the machine restarts.
            pc.command("stop")
            programming = pc.screenshot()
            pc.command("cont")
            self.assertGreater(changed_pixels(loaded, programming), programming.width * programming.height // 20)
            pc.wait_for_log("flash service: image programmed")
            pc.wait_for_start()
            self.assertEqual(pc.flash_chip(0), recovery)
            self.assertEqual(pc.flash_chip(1), factory)
            self.assertNotIn("fails its seal", pc.log()[pc.log().rindex("launcher: power on"):])


if __name__ == "__main__":
    unittest.main()
