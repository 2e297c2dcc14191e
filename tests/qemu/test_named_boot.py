"""A disk that the user has named is offered before boot, and booted when the countdown has run out, although another
disk comes first in the boot order."""

import struct
import unittest
import uuid

from disks import last_booted, load_option, make_disk, short_path, write_nvram
from machine import Machine

GLOBAL = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"
SETUP = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"
BOARD = "8F132913-6907-4192-A227-6CBCD7A50E6C"

WORK = uuid.UUID("0B8E4D2A-5C61-4F3E-9A7B-1D2C3E4F5A6B")
GAMES = uuid.UUID("7C1F9E3B-2A4D-4B6E-8F0A-9B8C7D6E5F41")
LOADER = "\\EFI\\systemd\\systemd-bootx64.efi"

# Where the popup's settings are in `Setup`: on, count down, seconds.
POPUP_SETTINGS = 239
# The popup fills the screen below its picture with this grey, and writes its countdown in this strip.
POPUP_GREY = (0x1D, 0x1D, 0x1D)
COUNTDOWN_LINE = (610, 680, 1024, 715)
CHAINED = "launcher: power on"


def named_record(name, path, default):
    """A slot's variable for a file on a partition, as the slot menu writes it."""
    head = struct.pack("<BBBB64s", 1, 3, int(default), 0, name.encode("utf-16-le"))
    return head + path + bytes(37)


class NamedBoot(unittest.TestCase):
    def test_the_popup_counts_down_and_boots_the_named_disk(self):
        with Machine() as pc:
            make_disk(pc.state / "disks/disk0-work.img", pc.state, WORK, "work")
            make_disk(pc.state / "disks/disk1-games.img", pc.state, GAMES, "games")
            pc.power_on().wait_for_log(CHAINED)
            pc.power_off()
            self.assertEqual(last_booted(pc), "work.conf")

            setup = bytearray(pc.variable("Setup", SETUP))
            setup[POPUP_SETTINGS:POPUP_SETTINGS + 3] = bytes([1, 1, 5])
            games = short_path(LOADER, GAMES)
            write_nvram(pc.state / "nvram.fd", {
                ("Boot0050", GLOBAL): load_option("Work", short_path(LOADER, WORK)),
                ("Boot0051", GLOBAL): load_option("Games", games),
                ("BootOrder", GLOBAL): struct.pack("<HH", 0x50, 0x51) + pc.variable("BootOrder", GLOBAL),
                ("Setup", SETUP): bytes(setup),
                ("KlmOP02", BOARD): named_record("My Games", games, True),
            })

            pc.power_on()
            pc.wait_until(lambda: pc.screenshot().getpixel((20, 600)) == POPUP_GREY, "the named-boot popup")
            first = pc.screenshot().crop(COUNTDOWN_LINE)
            pc.wait_until(lambda: pc.screenshot().crop(COUNTDOWN_LINE) != first, "the countdown to move on")
            pc.wait_for_log(CHAINED)
            pc.power_off()
            self.assertEqual(last_booted(pc), "games.conf")


unittest.main()
