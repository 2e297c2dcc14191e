"""The file browser on a real FAT stick: the Tools tab saves the board's settings into a folder of the stick, both at
1024x768 and at 1920x1080, and loads them back from there."""

import tempfile
import unittest
from pathlib import Path

from machine import Machine, changed_pixels

SETUP = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"


def to_file_items(pc):
    """Tools is the fourth tab, and its last two rows save and load the settings."""
    return pc.press("right", "right", "right").settle().press("end", "up")


class Files(unittest.TestCase):
    def save_into_a_folder(self, resolution, name):
        with tempfile.TemporaryDirectory() as folder:
            (Path(folder) / "KEEP").mkdir()
            (Path(folder) / "KEEP" / "README.TXT").write_text("left alone\n")
            with Machine(resolution) as pc:
                to_file_items(pc.power_on(usb=folder).enter_setup())
                # The dialog, its disk list, the stick, and its folder.
                pc.press("ret").settle().press("ret").settle().press("ret", "ret").settle()
                pc.press("tab").type(name).press("ret").settle()
                self.assertEqual(pc.stick_file(f"KEEP/{name}.SET"), pc.variable("Setup", SETUP))
                self.assertEqual(pc.stick_files(), ["/KEEP/", "/KEEP/README.TXT", f"/KEEP/{name}.SET"])
                self.assertEqual(pc.stick_file("KEEP/README.TXT"), b"left alone\n")

                # Loading it back. Read-only volumes are offered too, and the launcher's comes first; in the folder the
                # file stands under "..", and choosing it puts its name in the name box.
                page = pc.press("down").settle().screenshot()
                pc.press("ret").settle().press("ret").settle().press("down", "ret").settle().press("ret").settle()
                pc.press("down").settle().press("ret").settle()
                shown = pc.screenshot()
                self.assertLess(changed_pixels(page, shown), shown.width * shown.height // 100, "the dialog has closed")

    def test_the_settings_go_into_a_folder_of_the_stick_and_come_back(self):
        self.save_into_a_folder("1024x768", "board")

    def test_the_wide_layout_saves_as_well(self):
        self.save_into_a_folder("1920x1080", "wide")


if __name__ == "__main__":
    unittest.main()
