#include "app/window/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace hl {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// A small fixed-seed noise source: the same clip sounds the same every run.
struct Noise {
    uint32_t s = 0x9E3779B9u;
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s) / 2147483648.0f - 1.0f;
    }
};

// A frequency nudged to a whole number of cycles over the loop, so the
// loop's end meets its start.
double loopable(double f, double seconds) {
    double cycles = std::max(1.0, std::round(f * seconds));
    return cycles / seconds;
}

// Fades the first and last few milliseconds of a one-shot clip.
void edges(std::vector<float>& s, int rate, float in, float out) {
    size_t n = s.size();
    size_t a = std::min(n, static_cast<size_t>(in * rate)), b = std::min(n, static_cast<size_t>(out * rate));
    for (size_t i = 0; i < a; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(a);
    for (size_t i = 0; i < b; ++i) s[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(b);
}

void tone(std::vector<float>& s, int rate, double f) {
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * static_cast<float>(std::sin(kTwoPi * f * i / rate));
    edges(s, rate, 0.01f, 0.03f);
}

void noise(std::vector<float>& s, int rate, double f) {
    Noise n;
    // A one-pole low-pass at the recipe's frequency shapes the hiss.
    double a = 1 - std::exp(-kTwoPi * f / rate);
    double y = 0;
    for (float& v : s) {
        y += a * (n.next() - y);
        v = static_cast<float>(y) * 0.8f;
    }
    edges(s, rate, 0.01f, 0.08f);
}

void engine(std::vector<float>& s, int rate, double f, double seconds) {
    // Firing pulses: a base note with falling harmonics, and a slow wobble
    // of whole cycles so it loops.
    const double base = loopable(f, seconds);
    const double wobble = loopable(3.0, seconds);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        double v = 0;
        for (int h = 1; h <= 6; ++h) v += std::sin(kTwoPi * base * h * t + h * 0.7) / (h * 1.3);
        v *= 0.75 + 0.25 * std::sin(kTwoPi * wobble * t);
        s[i] = static_cast<float>(std::tanh(v * 0.9) * 0.6);
    }
}

void horn(std::vector<float>& s, int rate, double f) {
    // Two square waves a little apart beat against each other, softened.
    const double f1 = f * 0.995, f2 = f * 1.26;
    double y = 0;
    const double a = 1 - std::exp(-kTwoPi * 2500.0 / rate);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        double v = (std::sin(kTwoPi * f1 * t) > 0 ? 1 : -1) + (std::sin(kTwoPi * f2 * t) > 0 ? 0.8 : -0.8);
        y += a * (v - y);
        s[i] = static_cast<float>(y * 0.28);
    }
    edges(s, rate, 0.015f, 0.06f);
}

void click(std::vector<float>& s, int rate, double f) {
    Noise n;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        double env = std::exp(-t * 90.0);
        s[i] = static_cast<float>(env * (0.6 * std::sin(kTwoPi * f * t) + 0.25 * n.next()));
    }
    edges(s, rate, 0.0005f, 0.005f);
}

// The music's samples [first, first + out.size()) of a loop `n` samples
// long. Every note adds to each sample in the same order whatever the
// window, so a window holds exactly the samples of the whole loop there.
void music(float* out, size_t count, size_t first, size_t n, int rate, double root, double seconds) {
    // A calm four-chord loop: bars of two seconds, a plucked arpeggio over a
    // soft bass, in a major key on the recipe's root.
    static const int chords[4][3] = {{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}};
    static const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    const double bar = 2.0, step = bar / 8;
    std::fill(out, out + count, 0.0f);
    const size_t last = first + count;
    auto note = [&](double start, double length, double freq, double gain, double decay) {
        size_t a = static_cast<size_t>(start * rate), b = std::min(n, static_cast<size_t>((start + length) * rate));
        if (b <= first || a >= last) return;
        // Oscillators by rotation (one multiply a sample instead of a sine):
        // the note and its octave, with the decay as a running factor. A
        // window that starts inside the note runs the rotation up to it.
        const double w = kTwoPi * freq / rate;
        const double c1 = std::cos(w), s1 = std::sin(w), c2 = std::cos(2 * w), s2 = std::sin(2 * w);
        const double fall = std::exp(-decay / rate);
        double x1 = 1, y1 = 0, x2 = 1, y2 = 0, env = gain;
        const double attack = 200.0 / rate;
        const size_t end = std::min(b, last);
        for (size_t i = a; i < end; ++i) {
            if (i >= first) {
                double rise = std::min(1.0, static_cast<double>(i - a) * attack);
                out[i - first] += static_cast<float>(env * rise * (y1 + 0.3 * y2));
            }
            double nx1 = x1 * c1 - y1 * s1, ny1 = x1 * s1 + y1 * c1;
            double nx2 = x2 * c2 - y2 * s2, ny2 = x2 * s2 + y2 * c2;
            x1 = nx1, y1 = ny1, x2 = nx2, y2 = ny2;
            env *= fall;
        }
    };
    int bars = static_cast<int>(seconds / bar);
    for (int b = 0; b < bars; ++b) {
        const int* chord = chords[b % 4];
        double t0 = b * bar;
        note(t0, bar, root / 2 * std::pow(2.0, chord[0] / 12.0), 0.22, 1.2);
        for (int k = 0; k < 8; ++k)
            note(t0 + k * step, step * 1.6, root * std::pow(2.0, chord[pattern[k]] / 12.0), 0.12, 5.0);
    }
    // The tail of the last notes must not spill past the loop: fade the end
    // (as edges() does for a whole clip).
    const size_t fade = std::min(n, static_cast<size_t>(0.05f * rate));
    for (size_t j = std::max(first, n - fade); j < std::min(last, n); ++j) {
        const size_t i = n - 1 - j;
        out[j - first] *= static_cast<float>(i) / static_cast<float>(fade);
    }
}

struct Recipe {
    double seconds = 0, f = 440;
    size_t length = 0;
};

Recipe recipeOf(const AudioClip& clip, int sampleRate) {
    Recipe r;
    r.seconds = std::isfinite(clip.duration) ? std::clamp<double>(clip.duration, 0.0, ClipSynth::kMaxSeconds) : 0.0;
    r.f = std::isfinite(clip.frequency) && clip.frequency > 0 ? clip.frequency : 440.0;
    // Frequencies past what the rate can carry alias into noise.
    r.f = std::min(r.f, sampleRate * 0.45);
    r.length = static_cast<size_t>(std::llround(r.seconds * sampleRate));
    return r;
}

}  // namespace

std::vector<float> ClipSynth::render(const AudioClip& clip, int sampleRate) {
    if (sampleRate <= 0) return {};
    const Recipe r = recipeOf(clip, sampleRate);
    std::vector<float> s(r.length);
    if (s.empty()) return s;
    switch (clip.kind) {
        case AudioClipKind::Tone:
            tone(s, sampleRate, r.f);
            break;
        case AudioClipKind::Noise:
            noise(s, sampleRate, r.f);
            break;
        case AudioClipKind::Engine:
            engine(s, sampleRate, r.f, r.seconds);
            break;
        case AudioClipKind::Horn:
            horn(s, sampleRate, r.f);
            break;
        case AudioClipKind::Click:
            click(s, sampleRate, r.f);
            break;
        case AudioClipKind::MusicLoop:
            music(s.data(), s.size(), 0, s.size(), sampleRate, r.f, r.seconds);
            break;
    }
    for (float& v : s) v = std::clamp(v, -1.0f, 1.0f);
    return s;
}

size_t ClipSynth::length(const AudioClip& clip, int sampleRate) {
    return sampleRate > 0 ? recipeOf(clip, sampleRate).length : 0;
}

std::vector<float> ClipSynth::renderRange(const AudioClip& clip, int sampleRate, size_t first, size_t count) {
    std::vector<float> out(count, 0.0f);
    if (sampleRate <= 0) return out;
    const Recipe r = recipeOf(clip, sampleRate);
    if (first >= r.length) return out;
    const size_t inside = std::min(count, r.length - first);
    if (clip.kind == AudioClipKind::MusicLoop) {
        music(out.data(), inside, first, r.length, sampleRate, r.f, r.seconds);
        for (size_t i = 0; i < inside; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    } else {
        // The short kinds are made whole and cut.
        const std::vector<float> all = render(clip, sampleRate);
        std::copy(all.begin() + static_cast<std::ptrdiff_t>(first),
                  all.begin() + static_cast<std::ptrdiff_t>(first + inside), out.begin());
    }
    return out;
}

}  // namespace hl
