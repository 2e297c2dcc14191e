"""The board's keys in setup: F12 puts a picture of the screen on a USB stick, and F5 marks an item as a favourite that
the My Favorite page shows after a save and a reset."""

import datetime
import io
import tempfile
import unittest

from PIL import Image, ImageChops

from machine import Machine

SETUP = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"
BOARD = "8F132913-6907-4192-A227-6CBCD7A50E6C"
BOOT_BEEP = 2
# Boot Beep's place in the board's list of items that can be favourites.
BOOT_BEEP_MARK = b"\x03\x00"

# At 1024x768: the clock at the right of the bottom bar, which moves on every second, the header's button that marks
# the focused item, and the one for the favourites page.
CLOCK = (690, 732, 995, 766)
MARK = (826, 110, 886, 134)
MY_FAVORITE = (948, 121)


def without_clock(picture):
    picture = picture.convert("RGB")
    picture.paste((0, 0, 0), CLOCK)
    return picture


def same(first, second):
    return ImageChops.difference(first.convert("RGB"), second.convert("RGB")).getbbox() is None


class BoardKeys(unittest.TestCase):
    def test_f12_saves_the_screen_as_a_bmp_file_on_the_stick(self):
        with tempfile.TemporaryDirectory() as empty, Machine() as pc:
            pc.power_on(usb=empty).enter_setup()
            before = pc.screenshot()
            pc.press("f12")
            # The box that says where the file went comes after the picture is taken, and leaves the clock uncovered.
            after = pc.screenshot()

            [name] = pc.stick_files()
            self.assertRegex(name, r"^/\d{12}\.BMP$")
            taken = datetime.datetime.strptime(name[1:13], "%y%m%d%H%M%S").replace(tzinfo=datetime.timezone.utc)
            self.assertLess(abs(datetime.datetime.now(datetime.timezone.utc) - taken), datetime.timedelta(minutes=2))

            data = pc.stick_file(name)
            with Image.open(io.BytesIO(data)) as bmp:
                self.assertEqual((bmp.format, bmp.mode, bmp.size), ("BMP", "RGB", before.size))
                self.assertEqual(len(data), 54 + before.width * before.height * 3)
                picture = bmp.convert("RGB")
            self.assertTrue(same(without_clock(picture), without_clock(before)), "the picture is not the screen")
            self.assertFalse(same(after, before), "F12 said nothing")
            clock = picture.crop(CLOCK)
            self.assertTrue(same(clock, before.crop(CLOCK)) or same(clock, after.crop(CLOCK)))

    def test_a_favourite_marked_with_f5_is_kept_across_a_reset_and_f5_takes_the_mark_away(self):
        with Machine() as pc:
            boot_tab = pc.power_on().enter_setup().press(*["right"] * 6).settle()
            # Boot Beep is the third row from the end of the Power-On settings.
            boot_tab.press("end", "up", "up", "f5").press("f10", "ret").wait_for_start()
            self.assertEqual(pc.variable("SetupFavorite", BOARD), BOOT_BEEP_MARK)

            # The Main tab's focused item cannot be marked, so the header has no mark button there.
            no_mark = pc.enter_setup().screenshot().crop(MARK)
            # Under load the screen can stand still for a while before a step shows, so each waits for its change.
            pc.click(*MY_FAVORITE).wait_until(lambda: not same(pc.screenshot().crop(MARK), no_mark), "a mark button")
            favorites = pc.settle().screenshot()
            # Boot Beep is the page's only item: changing the one there changes the board's Boot Beep.
            pc.press("ret", "down", "ret").wait_until(lambda: not same(pc.screenshot(), favorites), "Boot Beep changed")
            pc.settle().press("f5")
            pc.wait_until(lambda: same(pc.screenshot().crop(MARK), no_mark), "the mark button to go with its item")
            pc.press("f10", "ret").wait_for_start()
            self.assertEqual(pc.variable("Setup", SETUP)[BOOT_BEEP], 1)
            self.assertIsNone(pc.variable("SetupFavorite", BOARD))


unittest.main()
