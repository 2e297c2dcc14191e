"""The internet-access schedule opens from the Tools tab, is edited by keyboard and by mouse, and closes over the page
it came from, twice in a row; its hours reach NVRAM with F10 and not when the changes are discarded."""

import struct
import unittest

from PIL import ImageChops

from machine import Machine

SETUP = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"
WHOLE_DAY = 0x00FFFFFF

# At 1024x768: the window between the top strip and the bottom bar, a point of the light morning header, Monday's cell
# of 05:00, and the Ok button.
WINDOW = (0, 50, 1024, 730)
MORNING_HEADER = (330, 206)
MONDAY_0500 = (311, 327)
OK_BUTTON = (322, 622)
# Where the pointer rests, over nothing that it lights up.
REST = (1010, 715)


def to_schedule_item(pc):
    """The sixth row from the end of the Tools tab."""
    return pc.press("right", "right", "right", "end", *["up"] * 5).settle()


def editor_shown(pc):
    red, green, blue = pc.screenshot().getpixel(MORNING_HEADER)[:3]
    return min(red, green, blue) > 0xC8


def open_editor(pc):
    pc.press("ret").wait_until(lambda: editor_shown(pc), "the schedule's editor")
    return pc.settle()


def unchanged(pc, page):
    return ImageChops.difference(pc.screenshot().crop(WINDOW).convert("RGB"), page.convert("RGB")).getbbox() is None


def stored(pc):
    return struct.unpack("<7I", pc.variable("KelmarTimerSmiData", SETUP))


class Schedule(unittest.TestCase):
    def test_two_edits_over_an_intact_page_are_saved_and_a_discarded_one_is_not(self):
        with Machine() as pc:
            to_schedule_item(pc.power_on().enter_setup()).move(*REST)
            page = pc.screenshot().crop(WINDOW)

            # Sunday's name has the cursor: Enter marks the whole day, Tab and Enter are Ok.
            open_editor(pc).press("ret", "tab", "ret").settle()
            self.assertTrue(unchanged(pc, page), "the page under the editor")

            open_editor(pc).click(*MONDAY_0500).click(*OK_BUTTON).move(*REST)
            self.assertTrue(unchanged(pc, page), "the page under the editor")
            self.assertEqual(stored(pc), (0,) * 7, "nothing is stored before F10")

            pc.press("f10", "ret").wait_for_start()
            self.assertEqual(stored(pc), (WHOLE_DAY, 1 << 5, 0, 0, 0, 0, 0))

            # Tuesday's name, marked and handed over with Ok, then every change discarded.
            to_schedule_item(pc.enter_setup())
            open_editor(pc).press("down", "down", "ret", "tab", "ret").settle()
            pc.press("esc", "ret").settle()
            self.assertEqual(stored(pc), (WHOLE_DAY, 1 << 5, 0, 0, 0, 0, 0))


unittest.main()
