# SPDX-License-Identifier: MIT
"""When a part of a window changes on the screen, as the X server saw it: the DAMAGE
extension reports each repaint of the window with the server's time, which is the machine's
monotonic clock in milliseconds. Shared by the clock test and the benchmark."""

import time

from Xlib import X, display
from Xlib.ext import damage

WRAP = 1 << 32


class RepaintWatch:
    """Repaints of one rectangle of an X window (x, y, width, height, in the window)."""

    def __init__(self, window_id, rect):
        self.x = display.Display()
        if not self.x.has_extension("DAMAGE"):
            raise RuntimeError("the X server has no DAMAGE extension")
        self.x.damage_query_version()
        self.window = self.x.create_resource_object("window", window_id)
        self.rect = rect
        # Raw rectangles: every repaint is reported, and none needs acknowledging.
        self.damage = self.window.damage_create(damage.DamageReportRawRectangles)
        self.x.sync()

    def close(self):
        self.x.damage_destroy(self.damage)
        self.x.close()

    def _overlaps(self, area):
        x, y, width, height = self.rect
        return (area.x < x + width and x < area.x + area.width and
                area.y < y + height and y < area.y + area.height)

    def changes(self, seconds, until=None):
        """The wall-clock times (seconds since the epoch) at which the rectangle was repainted
        during the next `seconds`; repaints less than 100 ms apart count as one."""
        # The server's clock against the wall clock, read together here.
        wall_minus_monotonic = time.time() - time.monotonic()
        now_ms = int(time.monotonic() * 1000)
        began = time.time()
        found = []
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while self.x.pending_events():
                event = self.x.next_event()
                if event.type != self.x.extension_event.DamageNotify:
                    continue
                if not self._overlaps(event.area):
                    continue
                # The 32-bit server time, unwrapped near the monotonic time of now.
                stamp = event.timestamp + (now_ms - now_ms % WRAP)
                if stamp - now_ms > WRAP // 2:
                    stamp -= WRAP
                wall = stamp / 1000 + wall_minus_monotonic
                # Repaints before the call waited in the queue.
                if wall < began:
                    continue
                if not found or wall - found[-1] > 0.1:
                    found.append(wall)
            time.sleep(0.002)
            now_ms = int(time.monotonic() * 1000)
        return found


def lag_ms(wall):
    """How long after the turn of its second a moment came, in milliseconds; a moment just
    before a turn counts as early (negative)."""
    into = (wall * 1000) % 1000
    return into - 1000 if into > 500 else into
