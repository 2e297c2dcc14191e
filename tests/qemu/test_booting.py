"""A loader that Foyer did not write boots from a FAT disk, by the removable-media file and by a short path."""

import struct
import unittest

from disks import load_option, make_disk, short_path, write_nvram
from machine import Machine

GLOBAL = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"

READY_TO_BOOT = "status: 00000001 03051001"
LOAD_ERROR = "status: 80000002 03051002"
START_ERROR = "status: 80000002 03051003"
# The loader's one entry starts the board's launcher again, which says so first.
CHAINED = "launcher: power on"


class Booting(unittest.TestCase):
    def boots_the_loader(self, pc, load_errors):
        pc.wait_for_log(READY_TO_BOOT).wait_for_log(CHAINED)
        tail = pc.log()[pc.log().index("launcher: Foyer is loaded"):]
        self.assertEqual(tail.count(LOAD_ERROR), load_errors)
        # The loader did not come back: nothing else could have started the launcher.
        self.assertNotIn(START_ERROR, tail)

    def test_a_foreign_loader_boots_by_the_removable_path_by_a_short_path_and_by_boot_next_once(self):
        with Machine() as pc:
            make_disk(pc.state / "disks/esp.img", pc.state)

            # The board's own option names the partition, which has no file: the removable-media file boots.
            pc.power_on()
            self.boots_the_loader(pc, 0)
            pc.power_off()
            board_order = pc.variable("BootOrder", GLOBAL)

            write_nvram(pc.state / "nvram.fd", {
                ("Boot0050", GLOBAL): load_option("Gone", short_path("\\EFI\\missing.efi")),
                ("Boot0051", GLOBAL): load_option("Linux Boot Manager", short_path("\\EFI\\systemd\\systemd-bootx64.efi")),
                ("BootOrder", GLOBAL): struct.pack("<HH", 0x50, 0x51) + board_order,
                ("BootNext", GLOBAL): struct.pack("<H", 0x51),
            })
            pc.power_on()
            self.boots_the_loader(pc, 0)
            pc.power_off()
            self.assertIsNone(pc.variable("BootNext", GLOBAL))

            # Without BootNext the walk starts at the option that fails, and goes on to the next.
            pc.power_on()
            self.boots_the_loader(pc, 1)


unittest.main()
