"""The order of two boot disks, changed in setup's Boot tab, and the graphical boot menu that boots either."""

import struct
import unittest
import uuid

from disks import last_booted, make_disk
from machine import Machine

GLOBAL = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"
READY_TO_BOOT = "status: 00000001 03051001"
# Each disk's loader starts the board's launcher again, which says so first.
CHAINED = "launcher: power on"
MODELS = ("-set", "device.disk0.model=Alpha Disk", "-set", "device.disk1.model=Beta Disk")
ACTIVE = 1


def booted(pc):
    """Lets the machine boot, powers it off once the loader has started the launcher, and answers the loader entry."""
    pc.wait_for_log(READY_TO_BOOT).wait_for_log(CHAINED)
    return last_booted(pc.power_off())


def option_of(pc, description):
    """The number and the attributes of the boot option with this description."""
    order = pc.variable("BootOrder", GLOBAL)
    for number in struct.unpack(f"<{len(order) // 2}H", order):
        option = pc.variable(f"Boot{number:04X}", GLOBAL)
        # The drive's name comes padded with blanks, as the drive reports it.
        text = option[6:option.find(b"\0\0", 6) + 1].decode("utf-16-le") if option else ""
        if text.rstrip() == description:
            return number, struct.unpack_from("<I", option)[0]
    raise AssertionError(f"no boot option {description}")


class BootOrder(unittest.TestCase):
    def test_setup_puts_the_second_disk_first_and_disables_the_other_and_the_boot_menu_boots_either(self):
        with Machine() as pc:
            make_disk(pc.state / "disks/a.img", pc.state, uuid.uuid4(), "alpha")
            make_disk(pc.state / "disks/b.img", pc.state, uuid.uuid4(), "beta")
            self.assertEqual(booted(pc.power_on(qemu_options=MODELS)), "alpha.conf")

            # Boot Option #1 becomes the second disk, and #2, now the first disk, the last choice: Disabled.
            pc.power_on(qemu_options=MODELS).enter_setup()
            pc.press(*["right"] * 6, "ret", "down", "ret")
            pc.press("down", "ret", "pgdn", "ret")
            pc.press("f10", "ret").wait_for_start()
            self.assertEqual(booted(pc), "beta.conf")
            alpha, beta = option_of(pc, "UEFI: Alpha Disk"), option_of(pc, "UEFI: Beta Disk")
            self.assertEqual(struct.unpack_from("<H", pc.variable("BootOrder", GLOBAL))[0], beta[0])
            self.assertEqual(alpha[1] & ACTIVE, 0)
            self.assertEqual(beta[1] & ACTIVE, ACTIVE)

            # The menu lists the options in the stored order, the disabled disk after the board's legacy devices.
            pc.power_on(qemu_options=MODELS).press("f11").settle()
            pc.press(*["down"] * 5, "ret")
            self.assertEqual(booted(pc), "alpha.conf")


unittest.main()
