# SPDX-License-Identifier: MIT
"""When a part of a window changes on the screen, as the X server saw it: the DAMAGE
extension reports each repaint of the window with the server's time, which is the machine's
monotonic clock in milliseconds. Shared by the clock test and the benchmark."""

import time

from Xlib import X, display
from Xlib.ext import damage

WRAP = 1 << 32


class RepaintWatch:
    """Repaints of rectangles of an X window (each x, y, width, height, in the window)."""

    def __init__(self, window_id, *rects):
        self.x = display.Display()
        if not self.x.has_extension("DAMAGE"):
            raise RuntimeError("the X server has no DAMAGE extension")
        self.x.damage_query_version()
        self.window = self.x.create_resource_object("window", window_id)
        self.rects = rects
        # Raw rectangles: every repaint is reported, and none needs acknowledging.
        self.damage = self.window.damage_create(damage.DamageReportRawRectangles)
        self.x.sync()

    def close(self):
        self.x.damage_destroy(self.damage)
        self.x.close()

    @staticmethod
    def _overlaps(rect, area):
        x, y, width, height = rect
        return (area.x < x + width and x < area.x + area.width and
                area.y < y + height and y < area.y + area.height)

    def changes(self, seconds):
        """For each rectangle, the wall-clock times (seconds since the epoch) at which it was
        repainted during the next `seconds`; repaints less than 100 ms apart count as one."""
        # The server's clock against the wall clock, read together here.
        wall_minus_monotonic = time.time() - time.monotonic()
        now_ms = int(time.monotonic() * 1000)
        began = time.time()
        found = [[] for _ in self.rects]
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            while self.x.pending_events():
                event = self.x.next_event()
                if event.type != self.x.extension_event.DamageNotify:
                    continue
                # The 32-bit server time, unwrapped near the monotonic time of now.
                stamp = event.timestamp + (now_ms - now_ms % WRAP)
                if stamp - now_ms > WRAP // 2:
                    stamp -= WRAP
                wall = stamp / 1000 + wall_minus_monotonic
                # Repaints before the call waited in the queue.
                if wall < began:
                    continue
                for rect, times in zip(self.rects, found):
                    if self._overlaps(rect, event.area) and (not times or wall - times[-1] > 0.1):
                        times.append(wall)
            time.sleep(0.002)
            now_ms = int(time.monotonic() * 1000)
        return found


def lag_ms(wall, clock_ahead=0.0):
    """How long after the turn of its second a moment came, in milliseconds, on a wall clock
    `clock_ahead` seconds ahead of the machine's; a moment just before a turn counts as early
    (negative)."""
    into = ((wall + clock_ahead) * 1000) % 1000
    return into - 1000 if into > 500 else into
