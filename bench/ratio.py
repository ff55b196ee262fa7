# SPDX-License-Identifier: MIT
"""How sure a start-up ratio is: the ratio of the two medians with a bootstrap interval, and
the verdict against a limit that the interval allows.

The starts alternate, so each start of SORAVEL has a start of the floor next to it in time;
the bootstrap resamples those pairs, which keeps a slow spell of the machine on both sides of
the ratio. The seed is fixed: the same samples always give the same interval."""

import random
import statistics

RESAMPLES = 4000
LEVEL = 0.95
SEED = 20260101


def median_ratio(ours, floor):
    """The ratio of the medians and its LEVEL percentile bootstrap interval."""
    if len(ours) != len(floor) or len(ours) < 2:
        raise ValueError("need two or more alternating pairs of starts")
    rng = random.Random(SEED)
    pairs = range(len(ours))
    ratios = []
    for _ in range(RESAMPLES):
        picked = rng.choices(pairs, k=len(ours))
        ratios.append(statistics.median(ours[i] for i in picked) /
                      statistics.median(floor[i] for i in picked))
    ratios.sort()
    tail = (1 - LEVEL) / 2
    low = ratios[int(tail * RESAMPLES)]
    high = ratios[min(RESAMPLES - 1, int((1 - tail) * RESAMPLES))]
    return statistics.median(ours) / statistics.median(floor), low, high


def verdict(low, high, limit):
    """"met" when the whole interval lies within the limit, "MISSED" when it lies beyond,
    "unclear" when the limit falls inside it: more starts or a quieter machine decide."""
    if high <= limit:
        return "met"
    if low > limit:
        return "MISSED"
    return "unclear"
