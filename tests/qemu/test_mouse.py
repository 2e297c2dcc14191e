"""The USB tablet works the setup screen."""

import unittest

from machine import Machine

SELECTION = (0x14, 0x77, 0x8A)
THUMB = (0x18, 0x97, 0xA3)
PROMPT_X, SCROLL_BAR_X = 460, 684
FIRST_ROW, SECOND_ROW, THIRD_ROW = 170, 205, 235


def wait_for_color(pc, x, y, color, what):
    pc.wait_until(lambda: pc.screenshot().getpixel((x, y)) == color, what)


class Mouse(unittest.TestCase):
    def test_clicks_wheel_and_drag(self):
        with Machine() as pc:
            pc.power_on().enter_setup()
            pc.click(200, 92).click(200, SECOND_ROW)
            wait_for_color(pc, SCROLL_BAR_X, 200, THUMB, "the long page of the Tuning tab")

            pc.click(300, 300, "wheel-down")
            wait_for_color(pc, PROMPT_X, THIRD_ROW, SELECTION, "the wheel to pass over the subtitle")
            pc.click(300, 301, "wheel-up")
            wait_for_color(pc, PROMPT_X, FIRST_ROW, SELECTION, "the wheel to come back")

            pc.move(SCROLL_BAR_X, 300).button("left", True).move(SCROLL_BAR_X, 400).move(SCROLL_BAR_X, 700)
            pc.button("left", False).move(800, 500)
            wait_for_color(pc, SCROLL_BAR_X, 700, THUMB, "the thumb to be dragged to the end")

            pc.click(300, 300, "right")
            wait_for_color(pc, PROMPT_X, SECOND_ROW, SELECTION, "the right button to lead back")


unittest.main()
