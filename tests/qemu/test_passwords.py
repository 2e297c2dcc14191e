"""An administrator password set in setup guards setup from the next power-on, and three wrong tries stop the machine.
With a user password too, the user gets into setup but cannot change what only the administrator may."""

import unittest

from machine import IN_SETUP, Machine, changed_pixels

BROWSER_SETTINGS = "C811FA38-42C8-4579-A9BB-60E94EDDFB34"
BOARD = "8F132913-6907-4192-A227-6CBCD7A50E6C"
ADMIN_PASSWORD = slice(16, 32)

ASKING_FOR_PASSWORD = "status: 00000001 03051006"
INVALID_PASSWORD = "status: 80000002 03051001"
SECURITY_TAB = ["right"] * 5

# The values of the two status rows at the top of the Security tab.
ADMIN_STATUS, USER_STATUS = (440, 160, 680, 190), (440, 194, 680, 224)


def statuses(pc):
    screen = pc.settle().screenshot()
    return screen.crop(ADMIN_STATUS), screen.crop(USER_STATUS)


class Passwords(unittest.TestCase):
    def test_an_administrator_password_is_stored_encoded_asked_for_and_three_wrong_tries_stop_the_machine(self):
        with Machine() as pc:
            pc.power_on().enter_setup().press(*SECURITY_TAB)
            before = statuses(pc)
            pc.press("ret").type("sesame").press("ret").type("sesame").press("ret")
            # "Not Installed" gives way to "Installed" for the administrator alone.
            admin, user = (changed_pixels(now, then) for now, then in zip(statuses(pc), before))
            self.assertGreater(admin, 0)
            self.assertEqual(user, 0)
            pc.press("f10", "ret").wait_for_start()

            stored = pc.variable("ORVVRBSetup", BROWSER_SETTINGS)[ADMIN_PASSWORD]
            self.assertNotEqual(stored, bytes(len(stored)))
            for text in ("sesame", "SESAME"):
                self.assertNotIn(text.encode("utf-16-le"), stored)

            pc.press("delete").wait_for_log(ASKING_FOR_PASSWORD)
            asked = pc.settle().screenshot()
            for guess in ("guess", "Sesam"):
                pc.type(guess).press("ret").settle()
                self.assertNotIn(INVALID_PASSWORD, pc.log()[pc.seen:])
                pc.press("ret")
            pc.type("open").press("ret").wait_for_log(INVALID_PASSWORD)
            stopped = pc.settle().screenshot()
            self.assertGreater(changed_pixels(stopped, asked), 0)

            # Nothing the user types is read any more, not even the right password.
            for key in "sesame":
                pc.send(key)
            pc.send("ret").settle(1)
            self.assertEqual(changed_pixels(pc.screenshot(), stopped), 0)
            self.assertNotIn(IN_SETUP, pc.log()[pc.seen:])

            # Any case of the right password opens setup on the next power-on.
            pc.power_off().power_on().press("delete").wait_for_log(ASKING_FOR_PASSWORD)
            pc.type("SeSaMe").press("ret").wait_for_log(IN_SETUP)
            self.assertNotIn(INVALID_PASSWORD, pc.log())

    def test_a_user_gets_into_setup_but_cannot_change_what_only_the_administrator_may(self):
        with Machine() as pc:
            pc.power_on().enter_setup().press(*SECURITY_TAB)
            # The administrator's password, then the user's on the row below it.
            pc.press("ret").type("sesame").press("ret").type("sesame").press("ret").settle()
            pc.press("down", "ret").type("guest").press("ret").type("guest").press("ret")
            pc.press("f10", "ret").wait_for_start()
            tag = pc.variable("AssetTag", BOARD)

            pc.press("delete").wait_for_log(ASKING_FOR_PASSWORD)
            pc.type("guest").press("ret").wait_for_log(IN_SETUP).settle()
            # The asset tag, the last row of Main, is the administrator's: the user cannot reach it.
            pc.press("end", "ret").type("x").press("ret", "esc").settle()
            pc.press("f10", "ret").wait_for_start()
            self.assertEqual(pc.variable("AssetTag", BOARD), tag)

            # The same keys change it for the administrator.
            pc.press("delete").wait_for_log(ASKING_FOR_PASSWORD)
            pc.type("sesame").press("ret").wait_for_log(IN_SETUP).settle()
            pc.press("end", "ret").type("x").press("ret").settle()
            pc.press("f10", "ret").wait_for_start()
            self.assertEqual(pc.variable("AssetTag", BOARD).decode("utf-16-le").split("\0")[0], "x")

unittest.main()
