"""A new machine from power-on to setup, with no key pressed and nothing to boot."""

import time
import unittest

from machine import IN_SETUP, Machine

SETUP_KEY = "status: 00000001 00008101"


class PowerOn(unittest.TestCase):
    def test_a_new_machine_waits_for_a_key_then_enters_setup_when_nothing_boots(self):
        with Machine() as pc:
            pc.power_on()
            loaded = time.monotonic()
            pc.wait_for_log(IN_SETUP)
            # The emulator runs slower than real time, so the wait lasts at least the 5 seconds of the time-out.
            self.assertGreaterEqual(time.monotonic() - loaded, 5)
            self.assertNotIn(SETUP_KEY, pc.log())
            self.assertIn("legacy boot:", pc.log())


unittest.main()
