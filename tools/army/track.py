"""The engine's track spline in Python, for laying content out along a level's road.

The road is the level's SplinePath: a centripetal Catmull-Rom spline through its points (the end
points mirrored), parametrised by arc length. Track positions are (distance along the road,
sideways offset to the right, height), as the game's TrackFrame has them; a position on the
road comes with the yaw (degrees, a positive yaw turns +z towards +x) that looks along it.
"""
import math


def _sub(a, b):
    return [x - y for x, y in zip(a, b)]


def _add(a, b):
    return [x + y for x, y in zip(a, b)]


def _mul(a, k):
    return [x * k for x in a]


def _length(a):
    return math.sqrt(sum(x * x for x in a))


class Track:
    SAMPLES_PER_SEGMENT = 4000

    def __init__(self, points):
        self.points = [list(map(float, p)) for p in points]
        n = len(self.points)

        def at(i):
            if i < 0:
                return _sub(_mul(self.points[0], 2), self.points[1])
            if i >= n:
                return _sub(_mul(self.points[n - 1], 2), self.points[n - 2])
            return self.points[i]

        self.segments = []
        for i in range(n - 1):
            self.segments.append(self._segment(at(i - 1), at(i), at(i + 1), at(i + 2)))
        # Arc length table: cumulative distance at evenly spaced u of every segment.
        self.table = []  # (distance, segment, u)
        total = 0.0
        for si, seg in enumerate(self.segments):
            prev = self._point(seg, 0.0)
            self.table.append((total, si, 0.0))
            for k in range(1, self.SAMPLES_PER_SEGMENT + 1):
                u = k / self.SAMPLES_PER_SEGMENT
                p = self._point(seg, u)
                total += _length(_sub(p, prev))
                prev = p
                self.table.append((total, si, u))
        self.length = total

    @staticmethod
    def _segment(p0, p1, p2, p3):
        def spacing(a, b):
            return max(math.sqrt(_length(_sub(b, a))), 1e-4)

        d0, d1, d2 = spacing(p0, p1), spacing(p1, p2), spacing(p2, p3)
        m1 = _add(_sub(_mul(_sub(p1, p0), 1 / d0), _mul(_sub(p2, p0), 1 / (d0 + d1))), _mul(_sub(p2, p1), 1 / d1))
        m2 = _add(_sub(_mul(_sub(p2, p1), 1 / d1), _mul(_sub(p3, p1), 1 / (d1 + d2))), _mul(_sub(p3, p2), 1 / d2))
        m1, m2 = _mul(m1, d1), _mul(m2, d1)
        c0, c1 = p1, m1
        c2 = [-3 * a + 3 * b - 2 * x - y for a, b, x, y in zip(p1, p2, m1, m2)]
        c3 = [2 * a - 2 * b + x + y for a, b, x, y in zip(p1, p2, m1, m2)]
        return (c0, c1, c2, c3)

    @staticmethod
    def _point(seg, u):
        c0, c1, c2, c3 = seg
        return [a + b * u + c * u * u + d * u * u * u for a, b, c, d in zip(c0, c1, c2, c3)]

    @staticmethod
    def _derivative(seg, u):
        _, c1, c2, c3 = seg
        return [b + 2 * c * u + 3 * d * u * u for b, c, d in zip(c1, c2, c3)]

    def _locate(self, distance):
        distance = min(max(distance, 0.0), self.length)
        lo, hi = 0, len(self.table) - 1
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if self.table[mid][0] <= distance:
                lo = mid
            else:
                hi = mid
        d0, s0, u0 = self.table[lo]
        d1, s1, u1 = self.table[hi]
        if s1 != s0:
            return s0, u0
        f = (distance - d0) / (d1 - d0) if d1 > d0 else 0.0
        return s0, u0 + (u1 - u0) * f

    def sample(self, distance):
        """(position, unit tangent) at a distance along the road."""
        si, u = self._locate(distance)
        seg = self.segments[si]
        t = self._derivative(seg, u)
        return self._point(seg, u), _mul(t, 1 / _length(t))

    def to_world(self, distance, offset=0.0, height=0.0):
        """World position and yaw of a track position."""
        p, t = self.sample(distance)
        right = [t[2], 0.0, -t[0]]  # up x tangent for a flat road
        world = [p[0] + right[0] * offset, p[1] + height, p[2] + right[2] * offset]
        return world, math.degrees(math.atan2(t[0], t[2]))

    def project(self, world):
        """The distance along the road nearest to a world position (coarse, for looking up)."""
        best, best_d = None, 0.0
        for d, si, u in self.table[::20]:
            p = self._point(self.segments[si], u)
            e = _length(_sub(p, world))
            if best is None or e < best:
                best, best_d = e, d
        return best_d


def local_in(root, yaw, world, world_yaw):
    """A world position and yaw as a child's local position and yaw under a root at `root`
    turned by `yaw` degrees."""
    a = math.radians(yaw)
    dx, dz = world[0] - root[0], world[2] - root[2]
    x = dx * math.cos(a) - dz * math.sin(a)
    z = dx * math.sin(a) + dz * math.cos(a)
    return [x, world[1] - root[1], z], (world_yaw - yaw) % 360
