"""The fan-curve editor opens from the fan page, takes an edit and closes, twice in a row, over a page that it leaves
as it was. The edits reach NVRAM with F10, and not when setup is left without saving."""

import unittest

from machine import Machine

SETUP = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"
# The CPU fan's mode, five temperatures and four duties.
CPU_FAN = slice(18, 28)
# All of the page but the footer, whose clock moves.
PAGE = (0, 0, 1024, 725)
# The mouse pointer, which the editor moves onto what the keyboard works on, may stay on the page.
POINTER_PIXELS = 15 * 21


def to_fan_curves(pc):
    """Monitor is the fifth tab and Fan Control its first row. There the CPU fan goes to Customize, so that an edit
    leaves the page as it was, and the focus goes to Fan Curves, the row above the last."""
    return pc.press(*["right"] * 4, "ret", "ret", "up", "up", "ret", "end", "up")


def edit_p3(pc, *moves):
    """With the editor just open: the CPU tab, the keyboard on P3 and P3 grabbed, the moves, then Apply and Exit."""
    return pc.press("down", "ret", "right", "down", "ret", *moves, "ret", "down", "right", "ret", "ret")


def changed_pixels(before, after):
    first, second = before.convert("RGB").crop(PAGE), after.convert("RGB").crop(PAGE)
    return sum(a != b for a, b in zip(first.getdata(), second.getdata()))


class FanCurves(unittest.TestCase):
    def test_edits_reach_nvram_with_f10_and_not_without(self):
        with Machine() as pc:
            to_fan_curves(pc.power_on().enter_setup())
            for moves in (["up"] * 5, ["right"] * 2):
                page = pc.screenshot()
                pc.press("ret")
                self.assertGreater(changed_pixels(page, pc.screenshot()), 100_000, "the editor is shown")
                edit_p3(pc, *moves).settle()
                self.assertLessEqual(changed_pixels(page, pc.screenshot()), POINTER_PIXELS)
            pc.press("f10", "ret").wait_for_start()
            self.assertEqual(list(pc.variable("Setup", SETUP)[CPU_FAN]), [0, 40, 50, 62, 70, 80, 30, 45, 65, 80])

            pc.enter_setup().press(*["right"] * 4, "ret", "end", "up", "ret")
            edit_p3(pc, *["down"] * 10)
            pc.press("esc", "esc", "ret").settle()
            self.assertEqual(list(pc.variable("Setup", SETUP)[CPU_FAN]), [0, 40, 50, 62, 70, 80, 30, 45, 65, 80])


unittest.main()
