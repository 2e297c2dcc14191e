"""The time that the driver adds to a boot with `Timeout` 0, as a share of the time that the emulator takes from
power-on to the loader without it.

The driver's time runs from the launcher handing its volume to the firmware's dispatcher to the firmware's signal that
a loader is about to start; the rest of the boot is what the firmware and the board take on their own."""

import struct
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "qemu"))

from disks import make_disk  # noqa: E402
from machine import Machine  # noqa: E402

# The reference board keeps `Timeout` under its own vendor, since the emulator's firmware resets the global one.
KEPT_VARIABLES = "9C4D7E21-6A3F-4B85-8D10-E2F5A7B3C694"
HANDED_OVER = "launcher: the board's drivers are up"
READY_TO_BOOT = "status: 00000001 03051001"
RUNS = 3
LIMIT = 10.0


def one_boot():
    """Seconds from power-on to the hand-over, and from the hand-over to the loader."""
    with Machine() as pc:
        make_disk(pc.state / "disks/esp.img", pc.state)
        pc.add_variable("Timeout", KEPT_VARIABLES, struct.pack("<H", 0))
        log = pc.state / "debug.log"
        seen = {}
        start = time.monotonic()

        def watch():
            while READY_TO_BOOT not in seen and time.monotonic() - start < 120:
                text = log.read_text(errors="replace") if log.exists() else ""
                for line in (HANDED_OVER, READY_TO_BOOT):
                    if line in text:
                        seen.setdefault(line, time.monotonic() - start)
                time.sleep(0.002)

        watcher = threading.Thread(target=watch)
        watcher.start()
        pc.power_on()
        watcher.join()
        if READY_TO_BOOT not in seen:
            raise SystemExit("boot_time: the loader never started")
        return seen[HANDED_OVER], seen[READY_TO_BOOT] - seen[HANDED_OVER]


def main():
    share = min(driver / before for before, driver in (one_boot() for _ in range(RUNS))) * 100
    met = "" if share <= LIMIT else "  MISSED"
    print(f"figure: {'Timeout 0: the time that the driver adds to a boot':<62} {share:8.2f}%   (at most {LIMIT:g}%){met}")


main()
