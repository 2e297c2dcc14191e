"""Forms that we did not write: those of the platform's own drivers, through its HII database and its routing."""

import re
import struct
import unittest

from machine import Machine

TITLES = ["Secure Boot", "RAM Disk", "iSCSI", "VLAN", "IPv4", "IPv6", "HTTP Boot"]

# Its driver answers to another name than the one that its form declares.
MISNAMED_STORE = "MainFormState"


class Forms(unittest.TestCase):
    def test_every_form_set_is_parsed_read_and_kept_up_to_date(self):
        with Machine() as pc:
            log = pc.power_on().enter_setup().log()
            parsed = dict(re.findall(r'forms: \S+ "(.*)": \d+ forms, (\d+) controls, parsed', log))
            self.assertNotIn("left out", log)
            self.assertIn("controls, stored", log)
            self.assertNotIn("0", parsed.values())
            for title in TITLES:
                self.assertTrue(any(title in found for found in parsed), title)

            reads = dict(re.findall(r"forms: reading (\w+): (\w+)", log))
            reads.pop(MISNAMED_STORE, None)
            self.assertGreaterEqual(len(reads), 10)
            self.assertEqual(set(reads.values()), {"EFI_SUCCESS"}, reads)

            # The last page of Advanced lists the drivers, and the lighting driver is the last of them.
            pc.press("right", "right", "end", "ret", "end", "ret")
            pc.press("ret", "down", "ret")
            pc.press("down", "down").type("77").press("ret")
            # Scan for Strips, above the rows that the driver polls and those that leave the page.
            pc.press("end", "up", "up", "up", "up", "up", "ret").wait_for_log('"Case Lighting": 2 forms, 16 controls')
            pc.press("f10", "ret").wait_for_start()
            pulse, brightness, step, rate = 2, 50, 2, 77
            self.assertEqual(struct.unpack_from("<BBBxH", pc.variable("Lighting")), (pulse, brightness, step, rate))


unittest.main()
