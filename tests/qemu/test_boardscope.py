"""The board overview opens from setup's Tools page and closes again, twice in a row, leaving the page as it was; its
rear panel shows the monitor on the board's display connector."""

import unittest

from machine import Machine, changed_pixels

# The board picture in the 1024x768 layout, and a DIMM slot's latch on it.
PICTURE = (125, 80, 125 + 774, 80 + 607)
CLOCK = (690, 730, 1024, 768)
# The rear panel is centred on the board picture; the display connector's area on it.
REAR_IO = (125 + 406 + 150, 80 + 13 + 31)
CONNECTOR = (125 + (774 - 600) // 2 + 225, 80 + (607 - 190) // 2 + 58)
PLUG_BODY = (0x2F, 0x5F, 0xB0)


def without_clock(picture):
    picture = picture.convert("RGB")
    picture.paste((0, 0, 0), CLOCK)
    return picture


class Boardscope(unittest.TestCase):
    def test_opens_and_closes_twice_leaving_the_page_beneath(self):
        with Machine() as pc:
            pc.power_on().enter_setup().press("right", "right", "right").settle()
            # The sixth row of Tools.
            pc.press(*["down"] * 5).settle()
            page = without_clock(pc.screenshot())
            for run in range(2):
                with self.subTest(run=run):
                    pc.press("ret").settle()
                    shown = pc.screenshot().convert("RGB")
                    board = shown.crop(PICTURE)
                    self.assertGreater(changed_pixels(board, page.crop(PICTURE)), board.width * board.height // 3)
                    pc.press("esc").settle()
                    self.assertEqual(changed_pixels(without_clock(pc.screenshot()), page), 0)

    def test_the_rear_panel_shows_a_plug_in_the_display_connector(self):
        with Machine() as pc:
            pc.power_on().enter_setup().press("right", "right", "right").settle()
            pc.press(*["down"] * 5, "ret").settle()
            pc.click(*REAR_IO)
            x, y = CONNECTOR
            pc.move(x + 60, y + 30)
            self.assertEqual(pc.screenshot().convert("RGB").getpixel((x + 22, y + 6)), PLUG_BODY)


unittest.main()
