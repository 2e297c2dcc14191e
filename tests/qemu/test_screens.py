"""A screen larger than its layout is filled to its edges, while the layout keeps its own place."""

import unittest

from machine import Machine

# Each size, the parts of it that lie beyond its layout, and a point on the top edge of the footer's F1 key.
SIZES = [("1280x1024", [(1024, 0, 1280, 1024), (0, 768, 1280, 1024)], (40, 739)),
         ("1920x1200", [(0, 1080, 1920, 1200)], (80, 1032))]
RULE = (0x1F, 0x53, 0x60)


def black_rows(picture, box):
    """The rows of the box that are black from end to end."""
    left, top, right, bottom = box
    return [y for y in range(top, bottom) if picture.crop((left, y, right, y + 1)).getbbox() is None]


class Screens(unittest.TestCase):
    def test_no_black_band_beyond_the_layout(self):
        for size, beyond, footer in SIZES:
            with self.subTest(size), Machine(resolution=size) as pc:
                picture = pc.power_on().enter_setup().screenshot().convert("RGB")
                for box in beyond:
                    self.assertEqual(black_rows(picture, box), [], box)
                # The footer has not followed the screen's bottom.
                self.assertEqual(picture.getpixel(footer), RULE)


unittest.main()
