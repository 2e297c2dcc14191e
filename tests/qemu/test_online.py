"""The online features on the emulator. The driver installer's servers are a folder of files that scripts/update-site
serves, and what it saves on a FAT stick is the server's; the driver copy takes the support disc's folder, from a disc
made with xorriso, to the stick."""

import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from machine import Machine

DRIVER_LIST = (b'<?xml version="1.0"?><Drivers><LAN><File OS="Windows 8">/lan/Lan Driver W8.zip</File></LAN>'
               b'</Drivers>')
BROWSER = (b'<SupportModel><Item Model="FY-REF1"><File Name="Setup_Exe">/tools/Setup.txt</File></Item>'
           b'</SupportModel>')


def make_site(folder):
    files = {
        "support/Freshline.asp": DRIVER_LIST,
        "downloadsite/setup/Browser.xml": BROWSER,
        "downloadsite/setup/tools/Setup.txt": b"[Setup]\r\nSilent=1\r\n",
        "downloadsite/lan/Lan Driver W8.zip": bytes((i * 7 + (i >> 11)) % 256 for i in range(300_000)),
    }
    for name, data in files.items():
        (folder / name).parent.mkdir(parents=True, exist_ok=True)
        (folder / name).write_bytes(data)
    return files


def saved_files(pc):
    """The stick's files; none while it holds none."""
    try:
        return pc.stick_files()
    except subprocess.CalledProcessError:
        return []


class Kitloader(unittest.TestCase):
    def test_the_files_saved_on_the_stick_are_the_servers(self):
        with tempfile.TemporaryDirectory() as stick, Machine() as pc:
            files = make_site(pc.state / "site")
            pc.power_on(usb=stick).enter_setup()
            # Tools is the fourth tab; its online drivers stand sixth from its end.
            pc.press("home", "right", "right", "right").settle().press("end", *["up"] * 6, "ret").settle()
            # The first row downloads the LAN driver. The network takes its address first, and then the list of systems
            # comes up; after it the list of disks, whose last one is the stick.
            pc.press("ret")
            time.sleep(15)
            pc.settle(2).press("ret")
            time.sleep(3)
            pc.settle(2).press("end", "ret")
            for _ in range(120):
                time.sleep(1)
                if "KelmarSupport/LanDriver.zip" in saved_files(pc):
                    break
            pc.settle(2)
            self.assertEqual(pc.stick_file("KelmarSupport/Setup.ini"), files["downloadsite/setup/tools/Setup.txt"])
            self.assertEqual(pc.stick_file("KelmarSupport/LanDriver.zip"), files["downloadsite/lan/Lan Driver W8.zip"])


def make_disc(path, folder):
    """Firmware reads a disc through its El Torito image, so the folder goes into a FAT image that the disc boots."""
    with tempfile.TemporaryDirectory() as root:
        image = Path(root) / "efi.img"
        subprocess.run(["mformat", "-i", image, "-C", "-T", "8192", "-h", "2", "-s", "16", "::"], check=True)
        subprocess.run(["mcopy", "-i", image, "-s", *Path(folder).iterdir(), "::"], check=True)
        subprocess.run(["xorriso", "-as", "mkisofs", "-quiet", "-e", "efi.img", "-no-emul-boot", "-o", path, root],
                       check=True)


class CopyDriver(unittest.TestCase):
    def test_the_discs_driver_folder_lands_in_the_sticks_root(self):
        with tempfile.TemporaryDirectory() as disc, tempfile.TemporaryDirectory() as stick, Machine() as pc:
            drivers = {"SATADRV/F6FLPY.INF": b"[Version]\r\n", "SATADRV/X64/IASTOR.SYS": bytes(range(256)) * 400}
            for name, data in drivers.items():
                (Path(disc) / name).parent.mkdir(parents=True, exist_ok=True)
                (Path(disc) / name).write_bytes(data)
            make_disc(pc.state / "disks" / "support.iso", disc)
            pc.power_on(usb=stick).enter_setup()
            pc.press("home", "right", "right", "right").settle().press("end", *["up"] * 6, "ret").settle()
            # The last row copies; its list of disks holds the stick alone.
            pc.press("end", "ret").settle(3).press("ret")
            for _ in range(60):
                time.sleep(1)
                if any(name.upper().endswith("IASTOR.SYS") for name in saved_files(pc)):
                    break
            pc.settle(2)
            self.assertEqual(pc.stick_file("F6FLPY.INF"), drivers["SATADRV/F6FLPY.INF"])
            self.assertEqual(pc.stick_file("X64/IASTOR.SYS"), drivers["SATADRV/X64/IASTOR.SYS"])


if __name__ == "__main__":
    unittest.main()
