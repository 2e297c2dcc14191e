"""A loader that Foyer did not write boots from a FAT disk, by the removable-media file and by a short path."""

import struct
import unittest
import uuid

from disks import FIRST_SECTOR, PARTITION, SECTORS, make_disk
from machine import Machine

GLOBAL = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"

READY_TO_BOOT = "status: 00000001 03051001"
LOAD_ERROR = "status: 80000002 03051002"
START_ERROR = "status: 80000002 03051003"
# The loader's one entry starts the board's launcher again, which says so first.
CHAINED = "launcher: power on"


def short_path(file):
    """The hard-drive node of the partition and a file on it, as an installer writes it into a boot option."""
    drive = struct.pack("<BBHIQQ16sBB", 4, 1, 42, 1, FIRST_SECTOR, SECTORS, PARTITION.bytes_le, 2, 2)
    name = (file + "\0").encode("utf-16-le")
    return drive + struct.pack("<BBH", 4, 4, 4 + len(name)) + name + bytes([0x7F, 0xFF, 4, 0])


def load_option(description, path):
    return struct.pack("<IH", 1, len(path)) + (description + "\0").encode("utf-16-le") + path


def write_nvram(store_path, variables):
    """Puts variables into the powered-off machine's store, as the firmware would: the old copy is marked deleted and
    the new one goes behind the last."""
    header = struct.Struct("<HBxI28xII16s")
    store = bytearray(store_path.read_bytes())
    at = struct.unpack_from("<H", store, 48)[0] + 28
    while True:
        mark, state, _, name_size, data_size, vendor = header.unpack_from(store, at)
        if mark != 0x55AA:
            break
        name = store[at + header.size:at + header.size + name_size].decode("utf-16-le").rstrip("\0")
        if (name, str(uuid.UUID(bytes_le=vendor)).upper()) in variables and state in (0x3F, 0x3E):
            store[at + 2] = 0x3D
        at = (at + header.size + name_size + data_size + 3) & ~3
    for (name, vendor), data in variables.items():
        encoded = (name + "\0").encode("utf-16-le")
        record = header.pack(0x55AA, 0x3F, 7, len(encoded), len(data), uuid.UUID(vendor).bytes_le) + encoded + data
        store[at:at + len(record)] = record
        at = (at + len(record) + 3) & ~3
    store_path.write_bytes(bytes(store))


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
