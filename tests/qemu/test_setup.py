"""Setup from entry to exit: edits by keyboard and mouse outlive F10's reset, Esc stores nothing, F9 brings the
defaults back, saves leave the other drivers' settings alone, and another driver's SendForm shows one of the platform's
own form sets."""

import re
import time
import unittest
import uuid

from machine import IN_SETUP, Machine

GLOBAL = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"
SETUP = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"
BOARD = "8F132913-6907-4192-A227-6CBCD7A50E6C"
NUM_LOCK, BOOT_BEEP = 0, 2

# On the Boot tab at 1024x768, the value box of "Boot Beep".
BOOT_BEEP_VALUE = (578, 626)


def to_boot_tab(pc):
    return pc.press(*["right"] * 6).settle()


def choose_num_lock(pc, option_steps):
    """Num-Lock is the fourth row above the last; the boot options above it come and go."""
    return pc.press("end", *["up"] * 4, "ret", option_steps, "ret")


def answer_until_idle(pc):
    """Says yes. No other driver may stop the load with a box of its own that waits for a key."""
    start = len(pc.log())
    pc.send("ret")
    deadline = time.monotonic() + 20
    while "keyboard: idle" not in pc.log()[start:]:
        assert time.monotonic() < deadline, "setup did not come back after loading the defaults"
        time.sleep(0.1)
    return pc


class Setup(unittest.TestCase):
    def stored(self, pc):
        setup = pc.variable("Setup", SETUP)
        return setup[NUM_LOCK], setup[BOOT_BEEP]

    @staticmethod
    def boot_options(pc):
        return sorted(name for name, vendor in pc.nvram() if vendor == GLOBAL and re.fullmatch("Boot[0-9A-F]{4}", name))

    def test_edits_outlive_the_reset_esc_stores_nothing_and_f9_loads_the_defaults(self):
        with Machine() as pc:
            to_boot_tab(pc.power_on().enter_setup())
            options = self.boot_options(pc)
            choose_num_lock(pc, "down")
            pc.click(*BOOT_BEEP_VALUE).press("down", "ret")
            pc.press("f10", "ret").wait_for_start()
            self.assertEqual(self.stored(pc), (0, 1))

            to_boot_tab(pc.enter_setup())
            choose_num_lock(pc, "up")
            pc.press("esc", "ret").settle()
            self.assertEqual(self.stored(pc), (0, 1))

            to_boot_tab(pc.reset().enter_setup()).press("f9")
            answer_until_idle(pc)
            pc.press("f10", "ret").wait_for_start()
            self.assertEqual(self.stored(pc), (1, 0))
            # The platform's network boot driver adds a boot option whenever it is given its settings.
            self.assertEqual(self.boot_options(pc), options)

    def test_text_typed_at_ten_keys_a_second_loses_no_character(self):
        tag = "Foyer-Lab, rack 7/42"
        with Machine() as pc:
            # The asset tag is the last row of Main.
            pc.power_on().enter_setup().press("end", "ret").settle()
            pc.type_steadily(tag).press("ret").settle()
            pc.press("f10", "ret").wait_for_start()
            stored = pc.variable("AssetTag", BOARD).decode("utf-16-le")
            self.assertEqual(stored.split("\0")[0], tag)

    def test_another_driver_shows_a_platform_form_set(self):
        with Machine() as pc:
            log = pc.power_on().enter_setup().log()
            ram_disk = re.search(r'forms: (\S+) "RAM Disk', log).group(1)
            pc.power_off().add_variable("ShowFormSet", BOARD, uuid.UUID(ram_disk).bytes_le)
            pc.power_on().wait_for_log(IN_SETUP).settle()
            pc.press("esc").wait_for_log("board: SendForm: EFI_SUCCESS")


unittest.main()
