"""Takes a picture of every setup page and of what each of its rows opens, for a person to look through.

    /usr/bin/python3 tests/qemu/tour.py --language de-DE --resolution 1920x1080 --out /tmp/tour

Each tab is walked row by row: a picture with the row focused, then one of what Enter opens (a subpage, a list, a
question, a board screen), and Esc back. With --depth 2 the rows of each subpage are walked the same way. The Exit tab's
rows save, discard or boot, so only its questions are taken, and the machine starts over whenever a row has reset it.
This is not a test: it asserts nothing, and CTest does not run it.
"""

import argparse
import hashlib
import signal
import sys
from pathlib import Path

from machine import IN_SETUP, Machine, changed_pixels

LANGUAGES = ["en-US", "zh-chs", "zh-cht", "es-ES", "de-DE", "ru-RU", "ko-KR", "ja-JP"]
LANGUAGE_BUTTON = {"1024x768": (636, 749), "1920x1080": (1208, 1047)}
TABS = ["main", "tuning", "advanced", "tools", "monitor", "security", "boot", "exit"]
MY_FAVORITE = {"1024x768": (948, 121), "1920x1080": (1778, 190)}
# Rows whose Enter is slow to undo: the backup to the other chip, which copies it at the next start.
SLOW = {("3-tools", 4)}
# More rows than any page has; the walk stops earlier, when Down no longer moves the focus.
MOST_ROWS = 40


def same(first, second):
    return changed_pixels(first, second) <= first.width * first.height // 1000


class Tour:
    def __init__(self, pc, out, language, depth, only):
        self.pc, self.out, self.language, self.depth, self.only = pc, out, language, depth, only
        self.taken = set()
        # The rows whose Enter reset the machine, which a second walk passes over.
        self.resetting = set()

    def shot(self, name):
        picture = self.pc.settle().screenshot()
        digest = hashlib.sha1(picture.tobytes()).hexdigest()
        if digest not in self.taken:
            self.taken.add(digest)
            picture.save(self.out / f"{name}.png")
        return picture

    def start(self):
        self.pc.enter_setup()
        if self.language != "en-US":
            self.pc.click(*LANGUAGE_BUTTON[self.pc.resolution])
            self.pc.press(*["down"] * LANGUAGES.index(self.language), "ret").settle()
            # Saved, or the first question answered with Yes would undo it.
            self.pc.press("f10", "ret").wait_for_start().enter_setup()
        return self

    def tab_at(self, index):
        first, width, y = (22, 122, 93) if self.pc.resolution == "1024x768" else (46, 228, 116)
        return first + width * index + width // 2, y

    def park(self):
        """Moves the pointer to the screen's corner, where it hides nothing."""
        width, height = self.pc.screenshot().size
        self.pc.move(width - 1, height - 1)

    def restarted(self):
        """Whether the last keys reset the machine; if so, setup is entered again."""
        if "launcher: power on" not in self.pc.log()[self.pc.seen:]:
            return False
        self.pc.wait_for_start()
        self.pc.enter_setup()
        return True

    def start_over(self):
        """After a screen that the walk could not leave."""
        self.pc.power_off().power_on()
        self.pc.enter_setup()

    def walk(self, prefix, level, rows=MOST_ROWS):
        """Walks the rows of the page on screen, leaving it as it was found."""
        page = self.shot(f"{prefix}")
        seen = [page]
        for row in range(rows):
            if row:
                now = self.pc.press("down").settle().screenshot()
                if any(same(now, earlier) for earlier in seen):
                    break
                seen.append(now)
                self.shot(f"{prefix}-{row:02}")
            if (prefix, row) in self.resetting or (prefix, row) in SLOW:
                continue
            before = self.pc.screenshot()
            opened = self.pc.press("ret").settle().screenshot()
            if self.restarted():
                self.resetting.add((prefix, row))
                return False
            if same(before, opened):
                continue
            self.shot(f"{prefix}-{row:02}-enter")
            if level < self.depth and not self.is_popup(before, opened):
                self.walk(f"{prefix}-{row:02}", level + 1)
            self.pc.press("esc").settle()
            if self.restarted():
                return False
            if not same(before, self.pc.screenshot()):
                # A screen with a question on leaving, or a popup over a popup.
                self.shot(f"{prefix}-{row:02}-leave")
                self.pc.press("esc").settle()
                if not same(before, self.pc.screenshot()):
                    return False
        return True

    def is_popup(self, before, opened):
        """A popup blurs the tabs, which a subpage leaves as they are."""
        tabs = (0, before.height // 12, before.width, before.height // 7)
        return not same(before.crop(tabs), opened.crop(tabs))

    def tabs(self):
        for index, name in enumerate(TABS):
            if self.only and name not in self.only:
                continue
            for attempt in range(3):
                # A click, since an edit box with the focus keeps Left and Right.
                self.pc.click(*self.tab_at(index))
                self.park()
                # Only the Exit tab's questions: its other rows boot.
                if self.walk(f"{index}-{name}", 1, 9 if name == "exit" else MOST_ROWS):
                    break
                print(f"{name}: lost the page, starting over", file=sys.stderr)
                self.start_over()

    def questions(self):
        self.pc.press(*["left"] * len(TABS)).settle()
        for key, name in [("f1", "help"), ("f10", "save-question"), ("esc", "exit-question"), ("f9", "defaults")]:
            self.pc.press(key)
            self.shot(f"9-{name}")
            self.pc.press("esc").settle()
        self.pc.click(*MY_FAVORITE[self.pc.resolution])
        self.park()
        self.shot("8-favorite")


def specials(pc, out, language, images):
    """The screens that no row leads to: the boot menu, F6's images, the clock's picker and the password prompts."""
    clock = {"1024x768": (842, 749), "1920x1080": (1560, 1047)}[pc.resolution]
    shot = lambda name: pc.settle().screenshot().save(out / f"{name}.png")
    pc.power_on(usb=images)
    tour = Tour(pc, out, language, 1, None).start()
    tour.park()
    pc.click(*clock)
    shot("s-date-time-picker")
    pc.press("esc").settle().press("f10", "ret").wait_for_start()
    pc.press("f11")
    shot("s-boot-menu")
    pc.press("esc")
    shot("s-boot-menu-left")
    pc.reset()
    pc.press("f6")
    shot("s-flash-images")
    pc.press("ret")
    shot("s-flash-question")
    pc.press("esc").settle().press("esc").settle()
    pc.reset()
    pc.enter_setup()
    pc.click(*tour.tab_at(5))
    tour.park()
    pc.press("ret")
    shot("s-password-new")
    pc.type("sesame").press("ret")
    shot("s-password-confirm")
    pc.type("sesame").press("ret")
    shot("s-password-set")
    pc.press("f10", "ret").wait_for_start()
    pc.press("delete")
    shot("s-password-at-power-on")
    pc.type("wrong").press("ret")
    shot("s-password-wrong")


def main():
    options = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    options.add_argument("--language", default="en-US", choices=LANGUAGES)
    options.add_argument("--resolution", default="1024x768", choices=sorted(LANGUAGE_BUTTON))
    options.add_argument("--depth", type=int, default=1)
    options.add_argument("--tab", action="append", choices=TABS, help="walk only these tabs")
    options.add_argument("--specials", type=Path, metavar="IMAGES",
                         help="take the screens that no row leads to, with a USB stick of these update images")
    options.add_argument("--out", type=Path, required=True)
    arguments = options.parse_args()
    # Stopped, it still powers the machine off.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    out = arguments.out / f"{arguments.language}-{arguments.resolution}"
    out.mkdir(parents=True, exist_ok=True)
    with Machine(resolution=arguments.resolution) as pc:
        if arguments.specials:
            return specials(pc, out, arguments.language, arguments.specials)
        pc.power_on()
        pc.settle()
        pc.screenshot().save(out / "0-power-on.png")
        tour = Tour(pc, out, arguments.language, arguments.depth, arguments.tab).start()
        tour.questions()
        tour.tabs()


if __name__ == "__main__":
    main()
