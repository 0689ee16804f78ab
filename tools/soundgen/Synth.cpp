/*
 * Builds short sounds as float buffers at Synth::Rate. Tone and Noise compute the basic voices
 * sample by sample, shape them with Envelope and end them with Release; the struck, sliding and
 * card sounds are made from these two. Formants and Reverb then colour a buffer in place, and
 * Finish trims and levels it, so it belongs last. The noise voices draw from the caller's
 * generator, so a repeatable result needs the same seed and the same order of calls.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kerno::soundgen {

namespace {

constexpr double Tau = 2 * std::numbers::pi;

// Truncates to whole samples, so 0.012 s gives 264; negative times give 0, which keeps the
// conversion to an unsigned size defined.
std::size_t Count(double seconds) {
    return static_cast<std::size_t>(std::max(0.0, seconds) * Synth::Rate);
}

// Band-limited step correction for the saw and square waves.
double PolyBlep(double t, double dt) {
    // dt is the phase step per sample, so just the samples next to the wrap change. At t = 0 this
    // gives -1, which moves the saw from -1 to 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

double WaveAt(Wave wave, double phase, double dt) {
    switch (wave) {
    case Wave::Sine:
        return std::sin(Tau * phase);
    case Wave::Triangle:
        return 1 - 4 * std::fabs(phase - 0.5);
    case Wave::Saw:
        return 2 * phase - 1 - PolyBlep(phase, dt);
    case Wave::Square: {
        double v = phase < 0.5 ? 1 : -1;
        // The edges at phase 0 and 0.5 jump opposite ways, hence the two signs; the half-cycle
        // shift brings the second edge to phase 0, where PolyBlep works.
        return v + PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 0.5, 1.0), dt);
    }
    }
    return 0;
}

// An attack of 0 goes straight to the decay without dividing by it. decay is the time to fall to
// 1/e: with 0.005 and 0.1, the level at 0.105 s is about 0.37.
double Envelope(double t, double attack, double decay) {
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

// RBJ biquad: band-pass (0 dB peak) or low-pass, coefficients set per sample when they move.
class Biquad {
public:
    void BandPass(double freq, double q) {
        // The cap at 0.45 of the rate (9922.5 Hz) holds w below pi, where sin(w) stays positive.
        double w = Tau * std::min(freq, Synth::Rate * 0.45) / Synth::Rate, alpha = std::sin(w) / (2 * q);
        Set(alpha, 0, -alpha, 1 + alpha, -2 * std::cos(w), 1 - alpha);
    }
    void LowPass(double freq, double q) {
        double w = Tau * std::min(freq, Synth::Rate * 0.45) / Synth::Rate, alpha = std::sin(w) / (2 * q);
        double c = std::cos(w);
        Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }
    // Past inputs and outputs survive a change of coefficients, so Noise can move the centre at
    // each sample without restarting the filter.
    double Step(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }

private:
    void Set(double nb0, double nb1, double nb2, double na0, double na1, double na2) {
        b0 = nb0 / na0, b1 = nb1 / na0, b2 = nb2 / na0, a1 = na1 / na0, a2 = na2 / na0;
    }
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Fades the last few milliseconds so that a voice never stops on a click.
void Release(Samples& s) {
    // At most a quarter of the sound, so that a very short one keeps its body; the last sample
    // becomes exactly 0.
    const std::size_t fade = std::min(s.size() / 4, Count(0.012));
    for (std::size_t i = 0; i < fade; ++i)
        s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
}

} // namespace

Samples Synth::Silence(double seconds) {
    return Samples(Count(seconds), 0.0f);
}

void Synth::Mix(Samples& into, const Samples& s, double at, float gain) {
    std::size_t start = Count(at);
    if (into.size() < start + s.size()) into.resize(start + s.size(), 0.0f);
    for (std::size_t i = 0; i < s.size(); ++i) into[start + i] += gain * s[i];
}

Samples Synth::Tone(const ToneSpec& tone) {
    Samples out(Count(tone.seconds));
    double phase = 0, f1 = tone.f1 > 0 ? tone.f1 : tone.f0;
    Biquad filter;
    if (tone.lowPass > 0) filter.LowPass(tone.lowPass, 0.8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / Rate, progress = t / tone.seconds;
        // Equal times give equal pitch ratios: from 150 to 90 Hz, halfway is about 116 Hz, not
        // 120. f0 must be above 0, since it divides.
        double freq = tone.f0 * std::pow(f1 / tone.f0, progress);
        if (tone.vibratoHz > 0)
            freq *= std::pow(2.0, tone.vibratoSemitones * std::sin(Tau * tone.vibratoHz * t) / 12);
        double dt = freq / Rate;
        double v = WaveAt(tone.wave, phase, dt) * Envelope(t, tone.attack, tone.decay);
        // Adding up steps keeps the wave continuous while glide and vibrato change the frequency;
        // computing the phase from t would make it jump.
        phase = std::fmod(phase + dt, 1.0);
        out[i] = static_cast<float>(tone.lowPass > 0 ? filter.Step(v) : v);
    }
    Release(out);
    return out;
}

namespace {

struct Partial {
    double ratio, amplitude, decayScale;
};

Samples Partials(double freq, double seconds, double decay, std::initializer_list<Partial> partials) {
    Samples out(Count(seconds), 0.0f);
    for (const Partial& p : partials) {
        // Partials too near half the sample rate would fold back as false tones. For a 2000 Hz
        // bell, 5.43 and 6.79 are dropped and 4.16 (8320 Hz) stays.
        if (freq * p.ratio > Synth::Rate * 0.45) continue;
        ToneSpec tone{Wave::Sine, freq * p.ratio, 0, seconds, 0.002, decay * p.decayScale};
        Synth::Mix(out, Synth::Tone(tone), 0, static_cast<float>(p.amplitude));
    }
    return out;
}

} // namespace

// The 1.003 partial beats slowly against the fundamental, 3 times a second at 1000 Hz.
Samples Synth::Bell(double freq, double seconds, double decay) {
    return Partials(freq, seconds, decay,
                    {{1, 1, 1},
                     {1.003, 0.35, 1},
                     {2.0, 0.55, 0.7},
                     {3.0, 0.35, 0.5},
                     {4.16, 0.22, 0.35},
                     {5.43, 0.15, 0.25},
                     {6.79, 0.08, 0.2}});
}

Samples Synth::Mallet(double freq, double seconds) {
    return Partials(freq, seconds, seconds * 0.3, {{1, 1, 1}, {3.99, 0.3, 0.3}, {9.2, 0.08, 0.12}});
}

Samples Synth::Noise(std::mt19937& rng, double seconds, double attack, double decay, double centre0,
                     double centre1, double q) {
    std::normal_distribution<double> white(0.0, 0.5);
    Samples out(Count(seconds));
    Biquad filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / Rate;
        // Recomputed at each sample for an exponential glide; both centres must be above 0.
        filter.BandPass(centre0 * std::pow(centre1 / centre0, t / seconds), q);
        out[i] = static_cast<float>(filter.Step(white(rng)) * Envelope(t, attack, decay));
    }
    Release(out);
    return out;
}

Samples Synth::Swish(std::mt19937& rng, double seconds, double centre0, double centre1, double q) {
    // An attack as long as the sound leaves a plain rise, so the decay value has no effect; the
    // squared sine below then closes both ends, and the gain peaks a little after the middle.
    Samples out = Noise(rng, seconds, seconds, 1e9, centre0, centre1, q);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double x = static_cast<double>(i) / static_cast<double>(out.size());
        out[i] *= static_cast<float>(std::sin(std::numbers::pi * x) * std::sin(std::numbers::pi * x));
    }
    return out;
}

Samples Synth::CardSnap(std::mt19937& rng, double brightness) {
    std::uniform_real_distribution<double> pick(0.0, 1.0);
    Samples out = Noise(rng, 0.07, 0.0006, 0.006, 2300 + 1400 * pick(rng), 2600 + 1400 * pick(rng), 0.9);
    for (float& v : out) v *= static_cast<float>(brightness);
    Mix(out, Noise(rng, 0.07, 0.0008, 0.012, 650 + 200 * pick(rng), 500, 1.3), 0, 0.6f);
    Mix(out, Tone({Wave::Sine, 150, 90, 0.06, 0.001, 0.012}), 0, 0.25f);
    return out;
}

void Synth::Formants(Samples& s, double f1, double f2) {
    Biquad a, b;
    a.BandPass(f1, 5);
    b.BandPass(f2, 7);
    for (float& v : s) v = static_cast<float>(a.Step(v) + 0.6 * b.Step(v) + 0.05 * v);
}

void Synth::Reverb(Samples& s, double mix, double size) {
    const double combMs[] = {29.7, 37.1, 41.1, 43.7}, allpassMs[] = {5.0, 1.7};
    // size has to stay under 2.5 for the feedback to be below 1 and the echoes to die away; a size
    // of 1 gives 0.82.
    const double feedback = 0.7 + 0.12 * size;
    s.resize(s.size() + Count(0.4 + size), 0.0f);
    Samples wet(s.size(), 0.0f);
    for (double ms : combMs) {
        Samples line(Count(ms * (0.6 + size) / 1000) + 1, 0.0f);
        double damp = 0;
        // Each line is a ring: the value read was written line.size() samples ago and is replaced
        // by the input plus the damped echo, so highs fade faster. The + 1 in the length keeps the
        // modulo from dividing by zero.
        for (std::size_t i = 0, at = 0; i < s.size(); ++i, at = (at + 1) % line.size()) {
            double out = line[at];
            damp = 0.6 * out + 0.4 * damp;
            line[at] = static_cast<float>(s[i] + feedback * damp);
            wet[i] += static_cast<float>(out / 4);
        }
    }
    for (double ms : allpassMs) {
        Samples line(Count(ms / 1000) + 1, 0.0f);
        for (std::size_t i = 0, at = 0; i < wet.size(); ++i, at = (at + 1) % line.size()) {
            // These short delays run one after the other on wet, blurring the separate comb echoes
            // into a denser tail.
            double delayed = line[at], in = wet[i];
            line[at] = static_cast<float>(in + 0.5 * delayed);
            wet[i] = static_cast<float>(delayed - 0.5 * in);
        }
    }
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(s[i] + mix * wet[i]);
}

void Synth::Finish(Samples& s, double peakDb) {
    // Trim the silent tail left by envelopes and reverb.
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // Silence has no level to scale and would divide by zero below.
    if (peak <= 0) return;
    std::size_t end = s.size();
    while (end > 0 && std::fabs(s[end - 1]) < peak * 0.001f) --end;
    s.resize(end);
    const auto gain = static_cast<float>(std::pow(10.0, peakDb / 20) / peak);
    const std::size_t fade = std::min(s.size() / 4, Count(0.01));
    for (std::size_t i = 0; i < s.size(); ++i) {
        float edge = 1;
        if (i < Count(0.0005)) edge = static_cast<float>(i) / static_cast<float>(Count(0.0005));
        // Replaces the start ramp if both apply; with fade = 0 the test is never true.
        if (i + fade >= s.size()) edge = static_cast<float>(s.size() - i) / static_cast<float>(fade + 1);
        s[i] *= gain * edge;
    }
}

} // namespace kerno::soundgen
