"""The disk power switch's page in the Tools tab finds the port behind the switch, twice in a row, by keyboard and by
mouse, and gives the page beneath back as it was; its setting is stored by F10 and not by leaving without saving. A
port taken out of service brings the pass to the next start, and the page's own password guards it."""

import subprocess
import struct
import unittest

from machine import Machine

BOARD = "8F132913-6907-4192-A227-6CBCD7A50E6C"
PASS_DONE = "board: HDD Dozer pass: EFI_SUCCESS"
PASS_REFUSED = "board: HDD Dozer pass: EFI_UNSUPPORTED"

# The switch feeds the second port, so of the two disks the second goes away: its record, then an empty one.
SWITCHED = (struct.pack("<BBBBH24s41s", 0, 0x1F, 2, 1, 0x0106, b"SATA3_1", b"QEMU HARDDISK") + bytes(71))

# Where things are in each layout: the Tools tab, the page's row, first in it, the rows of the page, the back arrow, and the
# part of the screen that shows the page's rows.
LAYOUTS = {
    "1024x768": {"tools": (448, 93), "dozer": (100, 171), "publish": (578, 174), "detect": (110, 208),
                 "back": (32, 132), "rows": (0, 150, 690, 600)},
    "1920x1080": {"tools": (860, 116), "dozer": (160, 237), "publish": (1118, 242), "detect": (180, 292),
                  "back": (64, 187), "rows": (0, 200, 1300, 900)},
}


def machine_with_two_disks(resolution):
    pc = Machine(resolution=resolution)
    for number in range(2):
        subprocess.run(["truncate", "-s", "64M", pc.state / f"disks/disk{number}.img"], check=True)
    return pc


def double_click(pc, x, y):
    pc.move(x, y)
    for _ in range(2):
        pc.button("left", True).button("left", False)
    return pc.settle()


class HddDozer(unittest.TestCase):
    def detect_twice(self, pc, start_pass):
        for _ in range(2):
            passes = pc.log().count(PASS_DONE)
            start_pass()
            pc.wait_until(lambda: pc.log().count(PASS_DONE) == passes + 1, "the pass to end")
            pc.settle()
            self.assertEqual(pc.variable("HddDozerData", BOARD), SWITCHED)

    def test_by_keyboard_the_page_detects_twice_and_its_setting_needs_f10(self):
        with machine_with_two_disks("1024x768") as pc:
            where = LAYOUTS["1024x768"]
            pc.power_on().enter_setup().press("right", "right", "right").settle()
            beneath = pc.screenshot().crop(where["rows"])
            pc.press("ret").settle()
            pc.press("down").settle()
            self.detect_twice(pc, lambda: pc.press("ret"))
            pc.press("esc").settle()
            self.assertEqual(pc.screenshot().crop(where["rows"]), beneath)

            pc.press("ret").settle()
            pc.press("ret", "down", "ret", "f10", "ret").wait_for_start()
            self.assertEqual(pc.variable("HddDozerSetupData", BOARD), b"\x01\x00")

            pc.enter_setup().press("right", "right", "right", "ret").settle()
            pc.press("ret", "up", "ret", "esc", "ret").settle()
            self.assertEqual(pc.variable("HddDozerSetupData", BOARD), b"\x01\x00")

    def test_by_mouse_in_the_large_layout(self):
        with machine_with_two_disks("1920x1080") as pc:
            where = LAYOUTS["1920x1080"]
            pc.power_on().enter_setup().click(*where["tools"])
            pc.move(1900, 1000).settle()
            beneath = pc.screenshot().crop(where["rows"])
            pc.click(*where["dozer"])
            self.detect_twice(pc, lambda: double_click(pc, *where["detect"]))
            pc.click(*where["back"])
            pc.move(1900, 1000).settle()
            self.assertEqual(pc.screenshot().crop(where["rows"]), beneath)

    def test_a_port_out_of_service_brings_the_pass_to_the_next_start_and_a_password_guards_the_page(self):
        with machine_with_two_disks("1024x768") as pc:
            where = LAYOUTS["1024x768"]
            # Advanced, Storage Configuration, and its ninth row, SATA3_3, switched off.
            pc.power_on().enter_setup().press("right", "right", "down", "down", "ret").settle()
            pc.press(*["down"] * 8, "ret", "down", "ret", "f10", "ret").wait_for_start()
            # The notice of the restart, whose OK ends the refused pass and restarts the machine.
            pc.enter_setup().press("right", "right", "right", "ret", "down", "ret").settle()
            pc.press("ret").wait_for_log(PASS_REFUSED).wait_for_start()
            pc.wait_until(lambda: pc.variable("HddDozerInit", BOARD) is None, "the pass at the start to end")
            self.assertEqual(pc.variable("HddDozerData", BOARD), SWITCHED)

            pc.enter_setup().press("right", "right", "right").settle()
            tools = pc.screenshot().crop(where["rows"])
            pc.press("ret", "down", "down", "ret").type("sesame").press("ret").type("sesame").press("ret").settle()
            stored = pc.variable("HddDozerPassword", BOARD)
            self.assertEqual(len(stored), 16)
            self.assertNotIn("sesame".encode("utf-16-le"), stored)
            pc.press("esc").settle()
            pc.press("ret").type("wrong").press("ret", "ret").settle()
            self.assertEqual(pc.screenshot().crop(where["rows"]), tools, "a wrong password keeps the page shut")
            pc.press("ret").type("sesame").press("ret").settle()
            self.assertNotEqual(pc.screenshot().crop(where["rows"]), tools)


unittest.main()
