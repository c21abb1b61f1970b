#include "tools/worldgen/Terrain.h"

#include <algorithm>
#include <cmath>

namespace hl {
namespace {

float smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
float lerp(float a, float b, float t) { return a + (b - a) * t; }
float sq(Vec2 v) { return v.x * v.x + v.y * v.y; }

std::vector<Vec2> resample(const std::vector<Vec2>& line, float step) {
    std::vector<Vec2> out{line.front()};
    float carried = 0;
    for (size_t k = 0; k + 1 < line.size(); ++k) {
        Vec2 a = line[k], b = line[k + 1];
        float len = (b - a).length();
        if (len <= 1e-6f) continue;
        float at = step - carried;
        while (at < len) {
            out.push_back(a + (b - a) * (at / len));
            at += step;
        }
        carried = len - (at - step);
    }
    if ((out.back() - line.back()).length() > 0.5f)
        out.push_back(line.back());
    else
        out.back() = line.back();
    return out;
}

}  // namespace

Terrain::Terrain(Options options) : options_(std::move(options)) {
    // Phases of the hills from the seed, by its own xorshift so the plan's
    // other random numbers stay as they were.
    uint32_t r = options_.seed ? options_.seed : 1;
    for (float& ph : phase_) {
        r ^= r << 13;
        r ^= r >> 17;
        r ^= r << 5;
        ph = static_cast<float>(r % 6283u) / 1000.0f;
    }
    townsLo_ = {1e9f, 1e9f};
    townsHi_ = {-1e9f, -1e9f};
    for (const Town& t : options_.towns) {
        townsLo_ = {std::min(townsLo_.x, t.centre.x - t.half), std::min(townsLo_.y, t.centre.y - t.half)};
        townsHi_ = {std::max(townsHi_.x, t.centre.x + t.half), std::max(townsHi_.y, t.centre.y + t.half)};
    }
}

int Terrain::nearestTown(Vec2 p) const {
    int best = -1;
    float bestD = INFINITY;
    for (size_t i = 0; i < options_.towns.size(); ++i) {
        Vec2 d = p - options_.towns[i].centre;
        float cheb = std::max(std::fabs(d.x), std::fabs(d.y));
        if (cheb < bestD) {
            bestD = cheb;
            best = static_cast<int>(i);
        }
    }
    return best;
}

float Terrain::townWeight(Vec2 p, int town) const {
    const Town& t = options_.towns[static_cast<size_t>(town)];
    Vec2 d = p - t.centre;
    float cheb = std::max(std::fabs(d.x), std::fabs(d.y));
    const float m = options_.townMargin;
    return 1 - smooth(t.half + m + 16, t.half + m + 176, cheb);
}

float Terrain::townHeight(Vec2 p) const {
    int c = nearestTown(p);
    if (c < 0) return 0;
    const Town& t = options_.towns[static_cast<size_t>(c)];
    return t.height + t.grade.x * (p.x - t.centre.x) + t.grade.y * (p.y - t.centre.y);
}

float Terrain::roadFade(Vec2 p) const {
    // Road beds begin at a town's building lines: inside, the town's plane
    // is the ground.
    int c = nearestTown(p);
    if (c < 0) return 1;
    const Town& t = options_.towns[static_cast<size_t>(c)];
    Vec2 d = p - t.centre;
    float cheb = std::max(std::fabs(d.x), std::fabs(d.y));
    return smooth(t.half + options_.townMargin + 2, t.half + options_.townMargin + 14, cheb);
}

float Terrain::hills(Vec2 p) const {
    if (!(options_.hillHeight > 0) || options_.towns.empty()) return 0;
    float nearest = INFINITY;
    for (const Town& t : options_.towns) nearest = std::min(nearest, (p - t.centre).length());
    const float x = p.x, z = p.y;
    const float n = 0.5f * std::sin(x / 190.0f + phase_[0]) * std::sin(z / 160.0f + phase_[1]) +
                    0.3f * std::sin((0.8f * x + 0.6f * z) / 95.0f + phase_[2]) +
                    0.2f * std::sin((0.5f * x - 0.87f * z) / 55.0f + phase_[3]);
    const float rolling = options_.hillHeight * smooth(220, 470, nearest) * (0.55f + 0.45f * n);
    // Ridges round the map's rim close the view.
    const float ox = std::max({townsLo_.x - x, 0.0f, x - townsHi_.x});
    const float oz = std::max({townsLo_.y - z, 0.0f, z - townsHi_.y});
    const float ridge = 1.4f * options_.hillHeight * smooth(80, 330, std::sqrt(ox * ox + oz * oz));
    return rolling + ridge;
}

float Terrain::natural(Vec2 p) const {
    if (options_.towns.empty()) return 0;
    // Between the towns the land runs from one town's height to the next.
    float num = 0, den = 0;
    for (const Town& t : options_.towns) {
        float w = 1.0f / (sq(p - t.centre) + 250.0f * 250.0f);
        num += w * t.height;
        den += w;
    }
    float h = num / den + hills(p);
    int c = nearestTown(p);
    return lerp(h, townHeight(p), townWeight(p, c));
}

float Terrain::shoreAt(float z) const {
    if (!options_.sea) return NAN;
    return options_.shoreX + 22 * std::sin(z * 0.0047f + phase_[2]) + 9 * std::sin(z * 0.013f + phase_[0]) -
           1.2f / 0.3f;
}

float Terrain::shoreCap(Vec2 p, float h) const {
    if (!options_.sea) return h;
    // Land gives way to a beach and the beach to the seabed.
    const float s = p.x - (shoreAt(p.y) + 1.2f / 0.3f);
    float cap = options_.waterLevel + 1.2f + (s > 0 ? 0.12f * s : 0.3f * s);
    cap = std::max(cap, options_.waterLevel - 9);
    return std::min(h, cap);
}

void Terrain::addRoad(const std::vector<Vec2>& centre, float halfWidth) {
    if (centre.size() < 2) return;
    Road road;
    road.points = resample(centre, kStep);
    const size_t n = road.points.size();
    std::vector<float> target(n);
    for (size_t i = 0; i < n; ++i) target[i] = height(road.points[i]);
    // A long average takes out the hills' wrinkles, the grade limit what is
    // left too steep, a short average rounds the crests and dips it leaves;
    // each end keeps its town's height.
    auto average = [&](const std::vector<float>& in, int reach) {
        std::vector<float> out(n);
        for (size_t i = 0; i < n; ++i) {
            int r = std::min({reach, static_cast<int>(i), static_cast<int>(n - 1 - i)});
            float sum = 0;
            for (int k = -r; k <= r; ++k) sum += in[static_cast<size_t>(static_cast<int>(i) + k)];
            out[i] = sum / static_cast<float>(2 * r + 1);
        }
        return out;
    };
    // Leaving a town the road keeps the town's own ground (and grade) until
    // it is clear of the building lines, then eases into the bed.
    const float keep = 25 + options_.townMargin, ease = 60 + options_.townMargin;
    std::vector<float> fromEnd(n), rise(n, options_.maxGrade * kStep);
    for (size_t i = 0; i < n; ++i) {
        fromEnd[i] = kStep * static_cast<float>(std::min(i, n - 1 - i));
        if (i > 0 && fromEnd[i] <= keep) rise[i] = std::max(rise[i], std::fabs(target[i] - target[i - 1]) + 0.001f);
    }
    auto limit = [&](std::vector<float>& h) {
        for (int pass = 0; pass < 200; ++pass) {
            bool moved = false;
            // The town's own stretch at each end stays as it is.
            for (size_t i = 1; i + 1 < n; ++i) {
                if (fromEnd[i] <= keep) continue;
                float c = std::clamp(h[i], h[i - 1] - rise[i], h[i - 1] + rise[i]);
                moved |= c != h[i];
                h[i] = c;
            }
            for (size_t i = n - 1; i-- > 1;) {
                if (fromEnd[i] <= keep) continue;
                float c = std::clamp(h[i], h[i + 1] - rise[i + 1], h[i + 1] + rise[i + 1]);
                moved |= c != h[i];
                h[i] = c;
            }
            if (!moved) break;
        }
    };
    auto pinEnds = [&](std::vector<float>& h) {
        for (size_t i = 0; i < n; ++i) h[i] = lerp(target[i], h[i], smooth(keep, ease, fromEnd[i]));
    };
    std::vector<float> h = average(target, 14);
    pinEnds(h);
    limit(h);
    h = average(h, 5);
    pinEnds(h);
    limit(h);
    road.heights = std::move(h);
    // Flat wide enough that every triangle of the ground's grid touching the
    // road lies flat across it.
    road.flatHalf = halfWidth + options_.flatMargin;
    road.lo = road.hi = road.points.front();
    for (Vec2 p : road.points) {
        road.lo = {std::min(road.lo.x, p.x), std::min(road.lo.y, p.y)};
        road.hi = {std::max(road.hi.x, p.x), std::max(road.hi.y, p.y)};
    }
    roads_.push_back(std::move(road));
}

float Terrain::height(Vec2 p) const {
    float h = natural(p);
    float bestW = 0, bedH = h;
    for (const Road& r : roads_) {
        const float reach = r.flatHalf + 80;
        if (p.x < r.lo.x - reach || p.x > r.hi.x + reach || p.y < r.lo.y - reach || p.y > r.hi.y + reach) continue;
        float bestD2 = INFINITY, at = 0;
        for (size_t k = 0; k + 1 < r.points.size(); ++k) {
            Vec2 a = r.points[k], b = r.points[k + 1], ab = b - a;
            float len2 = ab.x * ab.x + ab.y * ab.y;
            float t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0;
            Vec2 q = a + ab * t;
            float d2 = sq(p - q);
            if (d2 < bestD2) {
                bestD2 = d2;
                at = lerp(r.heights[k], r.heights[k + 1], t);
            }
        }
        const float d = std::sqrt(bestD2);
        // Cuttings and embankments at about 1 in 1.7 down or up to the land.
        const float bank = std::max(6.0f, std::fabs(h - at) * 1.7f);
        const float w = 1 - smooth(r.flatHalf, r.flatHalf + bank, d);
        if (w > bestW) {
            bestW = w;
            bedH = at;
        }
    }
    if (bestW > 0) h = lerp(h, bedH, bestW * roadFade(p));
    return shoreCap(p, h);
}

}  // namespace hl
