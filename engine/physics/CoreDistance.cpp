#include "engine/physics/detail/CoreDistance.h"

#include <algorithm>

namespace engine::detail {

namespace {

// Cores nearer than this count as meeting, as the general solver counts them.
constexpr btScalar kMeetDistance = btScalar(1e-4);

// A sphere's centre or a capsule's segment, in world space (p == q for a point).
struct Segment {
    btVector3 p, q;
};

bool AsSegment(const btConvexShape& s, const btTransform& t, Segment& out) {
    switch (s.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            out.p = out.q = t.getOrigin();
            return true;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(s);
            // The margin stands for the whole radius; a capsule whose margin was set apart from
            // its radius has a rounded core of its own.
            if (c.getRadius() != c.getMargin()) return false;
            const btVector3 half = t.getBasis().getColumn(c.getUpAxis()) * c.getHalfHeight();
            out.p = t.getOrigin() - half;
            out.q = t.getOrigin() + half;
            return true;
        }
        default:
            return false;
    }
}

btScalar Clamp01(btScalar v) {
    return std::clamp(v, btScalar(0), btScalar(1));
}

// The closest points of two segments (either may be a point).
void ClosestPoints(const Segment& s1, const Segment& s2, btVector3& c1, btVector3& c2) {
    constexpr btScalar kEps = btScalar(1e-12);
    const btVector3 d1 = s1.q - s1.p, d2 = s2.q - s2.p, r = s1.p - s2.p;
    const btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    btScalar s = 0, u = 0;
    if (a <= kEps && e <= kEps) {
        // two points
    } else if (a <= kEps) {
        u = Clamp01(f / e);
    } else {
        const btScalar c = d1.dot(r);
        if (e <= kEps) {
            s = Clamp01(-c / a);
        } else {
            const btScalar b = d1.dot(d2);
            const btScalar denom = a * e - b * b;
            s = denom > kEps ? Clamp01((b * f - c * e) / denom) : 0;
            u = (b * s + f) / e;
            if (u < 0) {
                u = 0;
                s = Clamp01(-c / a);
            } else if (u > 1) {
                u = 1;
                s = Clamp01((b - c) / a);
            }
        }
    }
    c1 = s1.p + d1 * s;
    c2 = s2.p + d2 * u;
}

// The box's core: its half extents less the margin. False when the margin is larger than the
// box, where the general solver's rounded core is not a box.
bool BoxCore(const btConvexShape& s, btVector3& half) {
    if (s.getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    half = static_cast<const btBoxShape&>(s).getImplicitShapeDimensions();
    return half.x() >= 0 && half.y() >= 0 && half.z() >= 0;
}

// Where along a segment (p + d u, u in 0..1, in the box's frame) it comes closest to a box (its
// core's half extents), exactly. The squared distance along the segment is a sum of one square
// per axis the point lies outside of; between the places where the segment crosses a face
// plane that set of axes is fixed, so the distance there is one quadratic, whose least value
// has a closed form. Where it is flat (the segment parallel to the face it lies over), the
// middle of that stretch is taken.
btScalar ClosestAlongSegment(const btVector3& p, const btVector3& d, const btVector3& half) {
    constexpr btScalar kFlat = btScalar(1e-12);
    btScalar cuts[8];
    int n = 0;
    cuts[n++] = 0;
    for (int i = 0; i < 3; ++i) {
        if (btFabs(d[i]) <= kFlat) continue;
        for (const btScalar side : {-half[i], half[i]}) {
            const btScalar c = (side - p[i]) / d[i];
            if (c > 0 && c < 1) cuts[n++] = c;
        }
    }
    cuts[n++] = 1;
    for (int i = 1; i < n; ++i)  // a handful: an insertion sort
        for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
    auto outside2 = [&](btScalar u) {
        const btVector3 x = p + d * u;
        btScalar sum = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar e = std::max(btFabs(x[i]) - half[i], btScalar(0));
            sum += e * e;
        }
        return sum;
    };
    btScalar bestU = 0, best = BT_LARGE_FLOAT;
    for (int k = 0; k + 1 < n; ++k) {
        const btScalar a = cuts[k], b = cuts[k + 1];
        const btScalar mid = (a + b) * btScalar(0.5);
        const btVector3 xm = p + d * mid;
        btScalar curve = 0, slope = 0;  // of the stretch's quadratic, halved
        for (int i = 0; i < 3; ++i) {
            const btScalar face = xm[i] > half[i] ? half[i] : xm[i] < -half[i] ? -half[i] : xm[i];
            if (face == xm[i]) continue;  // inside the slab of this axis
            curve += d[i] * d[i];
            slope += d[i] * (p[i] - face);
        }
        const btScalar u = curve > kFlat ? std::clamp(-slope / curve, a, b) : mid;
        const btScalar v = outside2(u);
        if (v < best) best = v, bestU = u;
    }
    return bestU;
}

// The gap between a segment (or a point) and a box's core. The gap and its direction are
// worked out in the box's frame: a box as large as the ground would lose them to rounding on
// the way back to the world.
CoreResult SegmentBoxGap(const Segment& seg, const btVector3& half, const btTransform& t, bool boxIsB,
                         CoreGap& gap) {
    const btVector3 p = t.invXform(seg.p);
    const btVector3 d = t.getBasis().transpose() * (seg.q - seg.p);
    const btScalar u = seg.p == seg.q ? 0 : ClosestAlongSegment(p, d, half);
    const btVector3 x = p + d * u;
    const btVector3 onBox(std::clamp(x.x(), -half.x(), half.x()), std::clamp(x.y(), -half.y(), half.y()),
                          std::clamp(x.z(), -half.z(), half.z()));
    const btVector3 out = x - onBox;
    const btScalar len = out.length();
    if (len < kMeetDistance) return CoreResult::Overlap;
    const btVector3 normal = t.getBasis() * (out / len);  // from the box towards the segment
    gap.normal = boxIsB ? normal : -normal;
    gap.pointOnB = boxIsB ? t(onBox) : seg.p + (seg.q - seg.p) * u;
    gap.distance = len;
    return CoreResult::Apart;
}

CoreResult Gap(const btVector3& onA, const btVector3& onB, CoreGap& gap) {
    const btVector3 d = onA - onB;
    const btScalar len = d.length();
    if (len < kMeetDistance) return CoreResult::Overlap;
    gap.normal = d / len;
    gap.pointOnB = onB;
    gap.distance = len;
    return CoreResult::Apart;
}

// Whether a segment meets a box (its core's half extents), by the separating axes: the box's
// three and the segment's direction crossed with each of them.
bool SegmentMeetsBox(const Segment& seg, const btVector3& half, const btTransform& t) {
    constexpr btScalar kEps = btScalar(1e-6);  // near-parallel cross axes are not trusted to separate
    const btVector3 m = t.invXform((seg.p + seg.q) * btScalar(0.5));
    const btVector3 d = t.getBasis().transpose() * ((seg.q - seg.p) * btScalar(0.5));
    const btVector3 ad = d.absolute() + btVector3(kEps, kEps, kEps);
    for (int i = 0; i < 3; ++i)
        if (btFabs(m[i]) > half[i] + ad[i]) return false;
    if (btFabs(m.y() * d.z() - m.z() * d.y()) > half.y() * ad.z() + half.z() * ad.y()) return false;
    if (btFabs(m.z() * d.x() - m.x() * d.z()) > half.x() * ad.z() + half.z() * ad.x()) return false;
    if (btFabs(m.x() * d.y() - m.y() * d.x()) > half.x() * ad.y() + half.y() * ad.x()) return false;
    return true;
}

// Whether two boxes meet, by the fifteen separating axes of two oriented boxes.
bool BoxesMeet(const btVector3& ha, const btTransform& ta, const btVector3& hb, const btTransform& tb) {
    constexpr btScalar kEps = btScalar(1e-6);
    const btMatrix3x3 r = ta.getBasis().transposeTimes(tb.getBasis());  // b's axes in a's frame
    btMatrix3x3 ar;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ar[i][j] = btFabs(r[i][j]) + kEps;
    const btVector3 t = ta.getBasis().transpose() * (tb.getOrigin() - ta.getOrigin());
    for (int i = 0; i < 3; ++i)
        if (btFabs(t[i]) > ha[i] + ar[i].dot(hb)) return false;
    for (int j = 0; j < 3; ++j) {
        const btScalar rb = hb[j];
        const btScalar ra = ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j];
        if (btFabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + rb) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar ra = ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j];
            const btScalar rb = hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1];
            if (btFabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// The radius of a sphere about the shape's origin that holds its core; infinite when unknown.
btScalar CoreRadius(const btConvexShape& s) {
    btVector3 half;
    if (BoxCore(s, half)) return half.length();
    switch (s.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            return 0;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(s);
            if (c.getRadius() == c.getMargin()) return c.getHalfHeight();
            break;
        }
        default:
            break;
    }
    return BT_LARGE_FLOAT;
}

}  // namespace

btScalar CoreLowerBound(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                        const btTransform& tb) {
    const btScalar ra = CoreRadius(a), rb = CoreRadius(b);
    if (ra >= BT_LARGE_FLOAT || rb >= BT_LARGE_FLOAT) return -BT_LARGE_FLOAT;
    return (ta.getOrigin() - tb.getOrigin()).length() - ra - rb;
}

CoreResult CoreDistance(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                        const btTransform& tb, CoreGap& gap) {
    Segment sa, sb;
    const bool segA = AsSegment(a, ta, sa), segB = AsSegment(b, tb, sb);
    if (segA && segB) {
        btVector3 ca, cb;
        ClosestPoints(sa, sb, ca, cb);
        return Gap(ca, cb, gap);
    }
    btVector3 half;
    // A sphere against a box, either way round.
    if (segA && sa.p == sa.q && BoxCore(b, half)) return SegmentBoxGap(sa, half, tb, true, gap);
    if (segB && sb.p == sb.q && BoxCore(a, half)) return SegmentBoxGap(sb, half, ta, false, gap);
    // A capsule against a box: a meeting has a short test, the gap otherwise a longer one.
    if (segA && BoxCore(b, half))
        return SegmentMeetsBox(sa, half, tb) ? CoreResult::Overlap : SegmentBoxGap(sa, half, tb, true, gap);
    if (segB && BoxCore(a, half))
        return SegmentMeetsBox(sb, half, ta) ? CoreResult::Overlap : SegmentBoxGap(sb, half, ta, false, gap);
    // Two boxes: whether they meet has a short test, how far apart they are has not.
    btVector3 halfB;
    if (BoxCore(a, half) && BoxCore(b, halfB))
        return BoxesMeet(half, ta, halfB, tb) ? CoreResult::Overlap : CoreResult::NoForm;
    return CoreResult::NoForm;
}

}  // namespace engine::detail
