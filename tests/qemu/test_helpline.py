"""A Helpline request on the reference board: typed on the page of the Tools tab, given a file of the USB stick, and
sent through the board's mail transport, which keeps the mail in the stick's folder HELPLINE."""

import email
import email.policy
import re
import tempfile
import unittest
from pathlib import Path

from machine import Machine

BOARD = "8F132913-6907-4192-A227-6CBCD7A50E6C"

# The board reports the version in chip A, which is F1.4a on a new machine.
HEAD = ("Name:Ada Lovelace\nPhone:+44 20 7946\nCountry:UK\nEmail:ada@example.org\nS/N:SN-1815\nOS:Linux\n"
        "Subject:No picture\nIssue Item :MAC address invalid in both CMOS and Flash.\n"
        "Problem Description:\nBlack screen\r\nafter the logo.\n------------------------------\n"
        "Model Name:FY-REF1\nBIOS Version:F1.4a\n\n")
MONITOR = ("Hardware Monitor:\nM/B Temperature31 ?C\nCPU Temperature38 ?C\nCPU Fan 1 Speed1120 RPM\n"
           "Chassis Fan 1 Speed780 RPM\nCPU Input Voltage1.056 V\nDRAM Voltage1.200 V\n+ 12.00V12.096 V\n\n")
SETUP_ITEMS = "========================================\nBIOS Setup Item:\n========================================\n"


def to_helpline(pc):
    """Tools is the fourth tab; the Helpline is its third row from the end."""
    return pc.press("right", "right", "right").settle().press("end", "up", "up", "ret").settle()


class Helpline(unittest.TestCase):
    def test_a_request_goes_out_with_its_file_and_exact_texts(self):
        with tempfile.TemporaryDirectory() as folder:
            (Path(folder) / "SHOT.TXT").write_bytes(b"what the screen showed\n")
            with Machine() as pc:
                to_helpline(pc.power_on(usb=folder).enter_setup())
                # The fields in Tab order, the way to the description, and a line break in it.
                for text in ("Ada Lovelace", "+44 20 7946", "UK", "ada@example.org", "SN-1815", "Linux"):
                    pc.type(text).press("tab")
                pc.type("No picture").press("tab", "tab")
                # The issue selector: Down chooses the first issue.
                pc.press("down", "tab").type("Black screen").press("ret").type("after the logo.")
                # Round to Attach: Submit, Cancel, the seven fields. Then the dialog, its disk list, where the
                # launcher's read-only volume comes first, the stick, and its file.
                pc.press(*["tab"] * 10, "ret").settle().press("ret").settle().press("down", "ret").settle()
                pc.press("ret").settle()
                # Remove, the selector, the description, Submit; and the address a second time.
                pc.press("tab", "tab", "tab", "tab", "ret").settle()
                pc.type("ada@example.org").press("ret")
                pc.wait_until(lambda: "/HELPLINE/MAIL0001.EML" in pc.stick_files(), "the mail")
                pc.settle().press("ret").settle()

                mail = email.message_from_bytes(pc.stick_file("HELPLINE/MAIL0001.EML"), policy=email.policy.compat32)
                self.assertEqual(mail["Subject"], "$FY-REF1$ No picture")
                self.assertEqual(mail["From"], "ada@example.org")
                body, attachment = mail.get_payload()
                text = body.get_payload(decode=True).decode("ascii")
                self.assertTrue(text.startswith(HEAD), text[:600])
                # The board overview's findings stand between the version and the monitor.
                configuration, monitor = text[len(HEAD):].split("Hardware Monitor:\n", 1)
                self.assertRegex(configuration, r"^System Configuration:\n(.+\n)+\n$")
                self.assertTrue(("Hardware Monitor:\n" + monitor).startswith(MONITOR + SETUP_ITEMS), monitor[:400])
                # Then one line for each choice and number of the setup pages, marked where it is not the default.
                items = monitor[len(MONITOR + SETUP_ITEMS) - len("Hardware Monitor:\n"):]
                self.assertTrue(items.endswith("\n\n"), items[-200:])
                for line in items[:-2].split("\n"):
                    self.assertRegex(line, r"^(\*\*\*)?.+ >>> \[.+\]$")
                self.assertIn("\nBootup Num-Lock >>> [On]\n", monitor)
                self.assertEqual(attachment.get_filename(), "SHOT.TXT")
                self.assertEqual(attachment.get_payload(decode=True), b"what the screen showed\n")

                # Only the five contact fields are kept, for the next request.
                stored = pc.variable("RequestMailItemData", BOARD)
                slots = [stored[i:i + 64].decode("utf-16-le").split("\0")[0] for i in range(0, 384, 64)]
                self.assertEqual(slots, ["ada@example.org", "", "Ada Lovelace", "+44 20 7946", "UK", "SN-1815"])


if __name__ == "__main__":
    unittest.main()
