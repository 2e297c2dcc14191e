"""Profile files on a real FAT stick: one machine saves its settings into a folder of the stick at 1920x1080, and a new
machine at 1024x768 restores them from there."""

import tempfile
import unittest
from pathlib import Path

from machine import Machine, changed_pixels

SETUP = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"
NUM_LOCK = 0


def to_boot_tab(pc):
    return pc.press(*["right"] * 6).settle()


def to_profile_files(pc):
    """Tools is the fourth tab, and its last two rows save and load a profile file."""
    return pc.press("home", "right", "right", "right").settle().press("end", "up")


class ProfileFiles(unittest.TestCase):
    def test_a_profile_saved_on_the_stick_restores_the_settings_on_a_new_machine(self):
        with tempfile.TemporaryDirectory() as folder:
            (Path(folder) / "KEEP").mkdir()
            (Path(folder) / "KEEP" / "README.TXT").write_text("left alone\n")
            with Machine("1920x1080") as first:
                # Num-Lock is the fourth row above the last of the Boot tab.
                to_boot_tab(first.power_on(usb=folder).enter_setup()).press("end", *["up"] * 4, "ret", "down", "ret")
                first.press("f10", "ret").wait_for_start()
                saved = first.variable("Setup", SETUP)
                self.assertEqual(saved[NUM_LOCK], 0)

                # The dialog, its disk list, the stick, and its folder; then the file's name and the profile's.
                to_profile_files(first.enter_setup()).press("ret").settle().press("ret").settle()
                first.press("ret", "ret").settle().press("tab").type("board").press("ret").settle()
                # The profile's name as offered, and the message that it was saved.
                first.press("ret").settle().press("ret").settle()
                profile = first.stick_file("KEEP/BOARD.BIN")
                self.assertEqual(len(profile), 61525)
                self.assertEqual(sum(profile) % 256, 0)
                self.assertEqual(profile[:8], b"FY-REF1\0")
                self.assertEqual(profile[64:77], b"User Default\0")
                self.assertEqual(first.stick_file("KEEP/README.TXT"), b"left alone\n")

            with tempfile.TemporaryDirectory() as copied:
                (Path(copied) / "KEEP").mkdir()
                (Path(copied) / "KEEP" / "BOARD.BIN").write_bytes(profile)
                with Machine() as second:
                    to_profile_files(second.power_on(usb=copied).enter_setup()).press("down")
                    self.assertEqual(second.variable("Setup", SETUP)[NUM_LOCK], 1)
                    # Read-only volumes are offered too, and the launcher's comes first; in the folder the file stands
                    # under "..". Restoring asks first, and prefers No.
                    page = second.settle().screenshot()
                    second.press("ret").settle().press("ret").settle().press("down", "ret").settle()
                    second.press("ret").settle().press("down").settle().press("ret").settle()
                    second.press("left", "ret").settle().press("ret").settle()
                    shown = second.screenshot()
                    self.assertLess(changed_pixels(page, shown), shown.width * shown.height // 100,
                                    "the dialog has closed")
                    second.press("f10", "ret").wait_for_start()
                    self.assertEqual(second.variable("Setup", SETUP), saved)


if __name__ == "__main__":
    unittest.main()
