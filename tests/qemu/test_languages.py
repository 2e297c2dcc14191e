"""The language button in the footer switches setup through all eight languages, and every tab title fits its tab."""

import unittest

from machine import Machine

# At 1024x768: the language button, and the tab row of eight 122-pixel tabs from x 22.
LANGUAGE_BUTTON = (636, 749)
TABS_X, TAB_WIDTH, TAB_COUNT = 22, 122, 8
TAB_ROWS = range(82, 105)
# Far from either end of a tab, so that an icon or a title that runs over is caught there.
TAB_EDGE = 4
LANGUAGES = 8


def is_ink(pixel):
    """Titles and icons are light; the tab faces and their borders are not."""
    return pixel[1] > 170


def tab_row(picture):
    return picture.crop((0, TAB_ROWS.start, 1024, TAB_ROWS.stop)).tobytes()


def ink_at_tab_edges(picture):
    """The tabs (numbered from 0) whose ends have a title's or an icon's ink on them."""
    found = set()
    for tab in range(TAB_COUNT):
        left = TABS_X + tab * TAB_WIDTH
        edges = [*range(left, left + TAB_EDGE), *range(left + TAB_WIDTH - TAB_EDGE, left + TAB_WIDTH)]
        if any(is_ink(picture.getpixel((x, y))) for x in edges for y in TAB_ROWS):
            found.add(tab)
    return found


class Languages(unittest.TestCase):
    def test_each_language_retitles_the_tabs_and_every_title_fits(self):
        with Machine() as pc:
            pc.power_on().enter_setup()
            rows = []
            for language in range(LANGUAGES):
                if language:
                    # The list opens on the current language; the next one is below it.
                    pc.click(*LANGUAGE_BUTTON).press("down", "ret").settle()
                picture = pc.screenshot().convert("RGB")
                self.assertEqual(ink_at_tab_edges(picture), set(), f"language {language}")
                rows.append(tab_row(picture))
            self.assertEqual(len(set(rows)), LANGUAGES, "some languages share their tab titles")


unittest.main()
