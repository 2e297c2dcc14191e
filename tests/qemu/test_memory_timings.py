"""The DRAM Trimmer opens from the memory page, takes timings by keyboard and by mouse, and closes over the page it came
from, twice in a row. What it applied is stored by F10, and thrown away with the other edits when they are discarded."""

import struct
import time
import unittest

from PIL import ImageDraw

from machine import Machine, changed_pixels

SETUP = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"
FREQUENCY, CAS_LATENCY, BASE_CLOCK = 142, 144, 264

# At 1024x768: the footer's clock, which goes on under the editor, and the page's values, which show what it applied; a
# place where the pointer rests on nothing.
CLOCK = (690, 730, 1024, 768)
VALUES = (488, 160, 668, 728)
REST = (1010, 40)
# In the editor: the first overclocking profile's data rate, and the Ok button.
XMP_SPEED = (560, 333)
OK_BUTTON = (737, 668)


def without_changes(picture):
    picture = picture.convert("RGB")
    for box in CLOCK, VALUES:
        ImageDraw.Draw(picture).rectangle(box, fill=(0, 0, 0))
    return picture


def open_trimmer(pc):
    """From the main tab: Tuning, its memory page, and the item under the timings' heading."""
    pc.press("right").settle().press("down", "ret").settle().press("down")
    pc.move(*REST)
    page = without_changes(pc.screenshot())
    pc.press("ret").settle()
    return page


def confirm(pc):
    """The box asks with Cancel focused."""
    return pc.press("left", "ret").settle()


class MemoryTimings(unittest.TestCase):
    def assert_page_is_back(self, pc, page):
        # A loaded machine can take a moment over the last of the redraw and the pointer's move.
        pc.move(*REST).settle()
        deadline = time.monotonic() + 10
        while changed_pixels(without_changes(pc.screenshot()), page) != 0 and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(changed_pixels(without_changes(pc.screenshot()), page), 0)

    def test_the_trimmer_edits_twice_and_only_f10_keeps_its_values(self):
        with Machine() as pc:
            pc.power_on().enter_setup()

            # By keyboard: the second profile's column title ticks its whole column.
            page = open_trimmer(pc)
            self.assertGreater(changed_pixels(without_changes(pc.screenshot()), page), 100_000)
            pc.press("up", "right", "ret", "tab", "tab", "ret")
            confirm(pc)
            self.assert_page_is_back(pc, page)

            # By mouse, on the same page: the first overclocking profile's rate.
            page = without_changes(pc.screenshot())
            pc.press("ret").settle()
            pc.click(*XMP_SPEED).click(*OK_BUTTON)
            confirm(pc)
            self.assert_page_is_back(pc, page)

            pc.press("f10", "ret").wait_for_start()
            setup = pc.variable("Setup", SETUP)
            # DDR4-3200 is DDR4-2666 on a base clock of 120 MHz; the column's CAS latency stays.
            self.assertEqual(setup[FREQUENCY], 15)
            self.assertEqual(struct.unpack_from("<H", setup, BASE_CLOCK)[0], 1200)
            self.assertEqual(setup[CAS_LATENCY], 17)

            # Applied, and then discarded with the rest.
            pc.enter_setup()
            open_trimmer(pc)
            pc.press("up", "ret", "tab", "tab", "ret")
            confirm(pc)
            pc.press("esc").settle().press("esc", "ret").settle()
            self.assertEqual(pc.variable("Setup", SETUP), setup)


unittest.main()
