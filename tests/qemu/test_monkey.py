"""A random user on the emulator: keys, clicks, the wheel and resets, the platform's own driver forms included. After
the run the machine must still answer, and its debug log must show no fault.

FOYER_QEMU_MONKEY_ACTIONS (150 by default) and FOYER_QEMU_MONKEY_SEED (1) choose the run; the same seed does the same
things in the same order. The action log is written to build/monkey-qemu-SEED.log."""

import os
import random
import re
import time
import unittest

from machine import BUILD, Machine, changed_pixels, key_for

ACTIONS = int(os.environ.get("FOYER_QEMU_MONKEY_ACTIONS", "150"))
SEED = int(os.environ.get("FOYER_QEMU_MONKEY_SEED", "1"))

# What a fault leaves in the log: the firmware's own assertions and processor exceptions, and the board's asserts.
FAULT = re.compile(r"ASSERT|!!!! .*Exception|Exception Type|DEBUG BUFFER OVERFLOW")

KEYS = {
    "up": 8, "down": 10, "left": 6, "right": 8, "ret": 12, "esc": 7, "tab": 3, "shift+tab": 1, "spc": 2, "home": 2,
    "end": 2, "pgup": 2, "pgdn": 2, "delete": 1, "backspace": 2, "f1": 1, "f2": 1, "f3": 1, "f4": 1, "f5": 1, "f6": 1,
    "f7": 1, "f8": 1, "f9": 1, "f11": 1, "f12": 1, "shift+equal": 3, "minus": 3, "a": 1, "z": 1, "5": 1, "0": 1,
}
# F10 saves and resets, which a user does now and then, not one key in thirty.
RARE_KEYS = {"f10": 1, "ctrl+p": 1}
POWER_ON_KEYS = {"delete": 8, "f2": 2, "f11": 3, "f6": 1, "esc": 1}

# A key that the board's keyboard hands over says so in the log. Some waits read the console themselves, such as the
# notice that nothing boots, so a key may go without that line; the machine must then have come to rest on the screen.
DEALT_WITH = re.compile("keyboard: idle|launcher: (power on|halted)")
QUIET_KEY_TIME = 20
# Keys in a row that no keyboard reader took: the machine has stopped answering.
MOST_QUIET_KEYS = 5


class RandomUser:
    def __init__(self, pc, seed, log):
        self.pc = pc
        self.random = random.Random(seed)
        self.log = log
        self.step = 0
        self.quiet_keys = 0

    def note(self, text):
        self.log.write(f"{self.step} {text}\n")
        self.log.flush()

    def press(self, *keys):
        """Like Machine.press, but a key that one of the console's own readers takes counts when the screen rests."""
        for key in keys:
            start = len(self.pc.log())
            self.pc.send(key)
            deadline = time.monotonic() + QUIET_KEY_TIME
            while not DEALT_WITH.search(self.pc.log()[start:]) and time.monotonic() < deadline:
                time.sleep(0.02)
            if DEALT_WITH.search(self.pc.log()[start:]):
                self.quiet_keys = 0
                continue
            self.quiet_keys += 1
            assert self.quiet_keys < MOST_QUIET_KEYS, f"{MOST_QUIET_KEYS} keys in a row went unread"
            self.note(f"no keyboard reader took {key}")
            self.pc.settle()
        return self

    def pick(self, weights):
        return self.random.choices(list(weights), list(weights.values()))[0]

    def power_on_key(self):
        key = self.pick(POWER_ON_KEYS)
        self.note(f"at power-on: {key}")
        self.press(key)

    def after_reset(self):
        """A reset that an action caused: waits for Foyer, and uses a hot key as a user might."""
        self.pc.wait_for_start()
        self.power_on_key()

    def act(self):
        pc, roll = self.pc, self.random.random()
        start = len(pc.log())
        if roll < 0.55:
            key = self.pick(KEYS) if self.random.random() > 0.01 else self.pick(RARE_KEYS)
            self.note(f"key {key}")
            self.press(key)
        elif roll < 0.75:
            downs = self.random.randrange(10)
            self.note(f"row {downs} down, then Enter")
            self.press("home", *["down"] * downs, "ret")
        elif roll < 0.87:
            width, height = pc.screenshot().size
            x, y = self.random.randrange(width), self.random.randrange(height)
            button = self.random.choice(["left", "left", "left", "right", "wheel-up", "wheel-down"])
            self.note(f"{button} click at ({x},{y})")
            pc.click(x, y, button)
        elif roll < 0.92:
            text = "".join(self.random.choice("abcdefghijklmnopqrstuvwxyz0123456789") for _ in
                           range(self.random.randrange(1, 10)))
            self.note(f"type {text}")
            self.press(*map(key_for, text))
        elif roll < 0.995:
            self.note("wait for the screen to stand still")
            pc.settle()
        else:
            self.note("reset")
            pc.reset()
            self.power_on_key()
            return
        if "launcher: power on" in pc.log()[start:]:
            self.note("the machine reset")
            self.after_reset()

    def run(self, actions):
        self.power_on_key()
        for self.step in range(1, actions + 1):
            self.act()


class Monkey(unittest.TestCase):
    def test_the_machine_still_answers_after_a_random_user(self):
        resolution = random.Random(SEED).choice(["1024x768", "1920x1080"])
        with Machine(resolution) as pc, open(BUILD / f"monkey-qemu-{SEED}.log", "w") as log:
            log.write(f"seed {SEED}, {resolution}\n")
            user = RandomUser(pc.power_on(), SEED, log)
            try:
                user.run(ACTIONS)
            except AssertionError as failure:
                raise AssertionError(f"seed {SEED}, step {user.step}: {failure}") from None
            faults = [line for line in pc.log().splitlines() if FAULT.search(line)]
            self.assertEqual(faults, [], f"seed {SEED}: the debug log shows a fault")

            # Still alive: a reset brings setup up, and a key moves it to another tab.
            pc.reset().enter_setup()
            before = pc.screenshot()
            pc.press("right").settle()
            self.assertGreater(changed_pixels(before, pc.screenshot()), 1000, f"seed {SEED}: setup no longer answers")


unittest.main()
