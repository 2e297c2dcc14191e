"""Drives the reference board in QEMU, through scripts/run, the way a person at its keyboard would.

    with Machine() as pc:
        pc.power_on().enter_setup().press("right", "down", "ret")
        pc.screenshot().save("page.png")

Key names are QEMU's ("ret", "esc", "delete", "f10", "pgdn", "ctrl+p"). Nothing here waits for a fixed time: it waits
for a line of the debug log, for the keyboard to be idle, or for the screen to stand still.
"""

import json
import os
import re
import shutil
import socket
import struct
import subprocess
import tempfile
import time
import uuid
from pathlib import Path

from PIL import Image, ImageChops

TOP = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("FOYER_BUILD", TOP / "build"))

# The guest's memory, which scripts/run gives it.
MEMORY = 512 << 20

# Generous, since the emulator may share its core with a build.
PATIENCE = 180

ENTERING_SETUP = "status: 00000001 03050007"
IN_SETUP = "status: 00000001 03050006"

PLAIN_KEYS = dict(zip(" -=[];'`\\,./", "spc minus equal bracket_left bracket_right semicolon apostrophe grave_accent "
                                       "backslash comma dot slash".split()))
SHIFTED = dict(zip('!@#$%^&*()_+{}:"~|<>?', "1234567890-=[];'`\\,./"))


def key_for(character):
    if character.isupper() or character in SHIFTED:
        return "shift+" + key_for(SHIFTED.get(character, character.lower()))
    return PLAIN_KEYS.get(character, character)


def changed_pixels(first, second):
    if first.size != second.size:
        return first.width * first.height
    unchanged = ImageChops.difference(first, second).point(lambda level: 255 * (level > 0)).convert("L").histogram()[0]
    return first.width * first.height - unchanged


def read_nvram(path):
    """The variables in the firmware's store, as {(name, vendor GUID): data}."""
    return parse_nvram(path.read_bytes())


def parse_nvram(store):
    """Raises ValueError for a store caught while the firmware rewrites it."""
    header = struct.Struct("<HBxI28xII16s")
    added, being_replaced = 0x3F, 0x3E
    at = struct.unpack_from("<H", store, 48)[0] + 28
    variables = {}
    while True:
        if at + header.size > len(store):
            raise ValueError("the variable store ends inside a record")
        mark, state, _, name_size, data_size, vendor = header.unpack_from(store, at)
        if mark != 0x55AA:
            return variables
        name_at = at + header.size
        data_at = name_at + name_size
        if data_at + data_size > len(store):
            # A machine powered off while the firmware wrote a header leaves a record that never became valid, which
            # the firmware itself takes for the end of the store.
            if state not in (added, being_replaced):
                return variables
            raise ValueError("a variable runs past the end of the store")
        if state in (added, being_replaced):
            name = store[name_at:data_at].decode("utf-16-le").rstrip("\0")
            variables[name, str(uuid.UUID(bytes_le=vendor)).upper()] = store[data_at:data_at + data_size]
        at = (data_at + data_size + 3) & ~3


class Machine:
    """One machine. Its NVRAM and disks outlive power_off, and go with the `with` block."""

    def __init__(self, resolution="1024x768", volume=None):
        self.resolution = resolution
        self.volume = volume
        self.state = Path(tempfile.mkdtemp(prefix="foyer-"))
        (self.state / "disks").mkdir()
        self.qemu = None

    def __enter__(self):
        return self

    def __exit__(self, failure, *_):
        try:
            if failure and self.qemu and self.qemu.poll() is None:
                picture = BUILD / f"failed-{self.state.name}.png"
                self.screenshot().save(picture)
                print(f"The screen is saved as {picture}. The log ends:\n{self.log()[-2000:]}")
        finally:
            self.power_off()
            shutil.rmtree(self.state)

    # Power

    def power_on(self, usb=None, qemu_options=(), worn_chip=None):
        """Returns when Foyer is loaded. `usb` is a folder whose files go on a USB stick; `worn_chip` wears out flash
        chip "A" or "B" for good."""
        address = self.state / "qmp"
        address.unlink(missing_ok=True)
        (self.state / "debug.log").write_bytes(b"")
        command = [TOP / "scripts/run", "--headless", "--state", self.state, "--qmp", address,
                   "--resolution", self.resolution, *(["--usb", usb] if usb else []),
                   *(["--worn-chip", worn_chip] if worn_chip else []), "--", *qemu_options]
        environment = {**os.environ, "FOYER_BUILD": str(BUILD), "FOYER_VOLUME": str(self.volume or "")}
        self.qemu = subprocess.Popen(command, env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        self.seen = 0
        self.socket = socket.socket(socket.AF_UNIX)
        self.wait_until(lambda: self.socket.connect_ex(str(address)) == 0, "QEMU to listen")
        self.monitor = self.socket.makefile("rw")
        self.command("qmp_capabilities")
        return self.wait_for_start()

    def wait_for_start(self):
        """Waits for the next power-on or reset to have loaded Foyer."""
        self.wait_for_log("launcher: power on")
        return self.wait_for_log("launcher: Foyer is loaded")

    def reset(self):
        self.command("system_reset")
        return self.wait_for_start()

    def power_off(self):
        if self.qemu:
            self.qemu.terminate()
            try:
                self.qemu.wait(timeout=30)
            except subprocess.TimeoutExpired:
                # An emulator that is busy in its own firmware may not hear the request.
                self.qemu.kill()
                self.qemu.wait()
            self.socket.close()
            self.qemu = None
        return self

    def command(self, name, **arguments):
        self.monitor.write(json.dumps({"execute": name, "arguments": arguments}) + "\n")
        self.monitor.flush()
        for line in self.monitor:
            answer = json.loads(line)
            assert "error" not in answer, answer
            if "return" in answer:
                return answer["return"]
        raise AssertionError("QEMU has gone")

    # Waiting

    def wait_until(self, condition, what):
        deadline = time.monotonic() + PATIENCE
        while not condition():
            assert self.qemu.poll() is None, f"QEMU ended before {what}"
            assert time.monotonic() < deadline, f"timed out waiting for {what}"
            time.sleep(0.02)
        return self

    def log(self):
        return (self.state / "debug.log").read_text("latin-1")

    def wait_for_log(self, text):
        """Waits for the text to appear behind the last one waited for."""
        self.wait_until(lambda: text in self.log()[self.seen:], f"'{text}' in the log")
        self.seen = self.log().index(text, self.seen) + len(text)
        return self

    def settle(self, still_for=0.5):
        """Waits until no more than a clock or a caret changes on the screen."""
        last = [self.screenshot(), time.monotonic()]

        def is_still():
            now = self.screenshot()
            if changed_pixels(now, last[0]) > now.width * now.height // 1000:
                last[:] = now, time.monotonic()
            return time.monotonic() - last[1] >= still_for

        return self.wait_until(is_still, "the screen to stand still")

    # Keyboard

    def send(self, key):
        """Presses a key without waiting for anyone to read it."""
        codes = [{"type": "qcode", "data": name} for name in key.split("+")]
        strokes = [(code, True) for code in codes] + [(code, False) for code in reversed(codes)]
        self.command("input-send-event",
                     events=[{"type": "key", "data": {"key": code, "down": down}} for code, down in strokes])
        return self

    def press(self, *keys):
        """Each key is dealt with before the next: the driver is idle again, or the machine has reset or stopped."""
        for key in keys:
            start = len(self.log())
            self.send(key)
            self.wait_until(lambda: re.search("keyboard: idle|launcher: (power on|halted)", self.log()[start:]),
                            f"the key {key} to be dealt with")
        return self

    def type(self, text):
        return self.press(*map(key_for, text))

    def type_steadily(self, text, per_second=10):
        """Types at a person's steady pace, without waiting for the driver between keys, then waits for the last."""
        for character in text[:-1]:
            self.send(key_for(character))
            time.sleep(1 / per_second)
        return self.press(key_for(text[-1]))

    def enter_setup(self):
        """From the power-on screen, when no password is asked for."""
        return self.press("delete").wait_for_log(IN_SETUP).settle()

    # Mouse

    def move(self, x, y):
        width, height = self.screenshot().size
        axes = {"x": (2 * x + 1) * 0x8000 // (2 * width), "y": (2 * y + 1) * 0x8000 // (2 * height)}
        self.command("input-send-event",
                     events=[{"type": "abs", "data": {"axis": axis, "value": value}} for axis, value in axes.items()])
        return self.settle(0.2)

    def button(self, name, down):
        self.command("input-send-event", events=[{"type": "btn", "data": {"button": name, "down": down}}])
        return self

    def click(self, x, y, name="left"):
        """`name` is also "right", "wheel-up" or "wheel-down"."""
        return self.move(x, y).button(name, True).button(name, False).settle()

    # What can be observed

    def screenshot(self):
        path = self.state / "screen.ppm"
        self.command("screendump", filename=str(path))
        with Image.open(path) as picture:
            return picture.copy()

    def variable(self, name, vendor=None):
        """A non-volatile variable's data, or None. Without a vendor GUID the name must be unique."""
        found = [data for (stored_name, stored_vendor), data in self.nvram().items()
                 if stored_name == name and vendor in (None, stored_vendor)]
        assert len(found) <= 1, f"several vendors have a variable {name}"
        return found[0] if found else None

    def nvram(self):
        """The variables of the store, read while the firmware is not rewriting it: two reads in a row agree."""
        path = self.state / "nvram.fd"
        if self.qemu is None:
            return read_nvram(path)
        seen = {}

        def at_rest():
            store = path.read_bytes()
            try:
                variables = parse_nvram(store)
            except (ValueError, struct.error, UnicodeDecodeError):
                seen.clear()
                return False
            settled = seen.get("store") == store
            seen.update(store=store, variables=variables)
            return settled

        self.wait_until(at_rest, "the variable store to be at rest")
        return seen["variables"]

    def add_variable(self, name, vendor, data, attributes=0x7):
        """Stores a new non-volatile variable while the power is off, as a board's tools would."""
        assert self.qemu is None, "the machine is running"
        path = self.state / "nvram.fd"
        if not path.exists():
            shutil.copy("/usr/share/OVMF/OVMF_VARS_4M.fd", path)
        store = bytearray(path.read_bytes())
        at = struct.unpack_from("<H", store, 48)[0] + 28
        while struct.unpack_from("<H", store, at)[0] == 0x55AA:
            name_size, data_size = struct.unpack_from("<II", store, at + 36)
            at = (at + 60 + name_size + data_size + 3) & ~3
        encoded = (name + "\0").encode("utf-16-le")
        header = struct.pack("<HBBIQ16xIII16s", 0x55AA, 0x3F, 0, attributes, 0, 0, len(encoded), len(data),
                             uuid.UUID(vendor).bytes_le)
        record = header + encoded + bytes(data)
        store[at:at + len(record)] = record
        path.write_bytes(store)
        return self

    def memory(self):
        """All of the guest's memory, as it stands now."""
        path = self.state / "memory.bin"
        self.command("pmemsave", val=0, size=MEMORY, filename=str(path))
        data = path.read_bytes()
        path.unlink()
        return data

    def put_flash_chips(self, a, b):
        """Gives the board's flash chips A and B these 16 MiB each while the power is off."""
        assert self.qemu is None, "the machine is running"
        (self.state / "flash.img").write_bytes(bytes(a) + bytes(b))
        return self

    def flash_chip(self, chip):
        """The bytes of flash chip 0 (A) or 1 (B), as the board keeps them."""
        size = 16 << 20
        with open(self.state / "flash.img", "rb") as store:
            store.seek(chip * size)
            return store.read(size)

    def stick_file(self, path):
        """A file of the USB stick."""
        return subprocess.check_output(["mtype", "-i", self.state / "usb.img", "::" + path])

    def stick_files(self):
        listing = subprocess.check_output(["mdir", "-i", self.state / "usb.img", "-b", "-/", "::"], text=True)
        return [line.removeprefix("::") for line in listing.splitlines()]
