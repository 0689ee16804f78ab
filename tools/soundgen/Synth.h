#pragma once

#include <random>
#include <vector>

namespace kerno::soundgen {

using Samples = std::vector<float>;

enum class Wave { Sine, Triangle, Saw, Square };

// One voice: a wave gliding from f0 to f1, a linear attack then an exponential decay.
struct ToneSpec {
    Wave wave = Wave::Sine;
    double f0 = 440, f1 = 0; // f1 = 0: no glide
    double seconds = 0.3, attack = 0.005, decay = 0.1;
    double vibratoHz = 0, vibratoSemitones = 0;
    // 0 keeps the wave as it is; otherwise a two-pole low-pass at this frequency.
    double lowPass = 0;
};

// Small synthesis kit for the game's effects, at one sample rate.
class Synth {
public:
    static constexpr int Rate = 22050;

    static Samples Silence(double seconds);
    // Adds s into `into` from `at` seconds on, growing it when needed.
    static void Mix(Samples& into, const Samples& s, double at, float gain = 1.0f);

    static Samples Tone(const ToneSpec& tone);
    // Struck bell with inharmonic partials; decay in seconds for the fundamental.
    static Samples Bell(double freq, double seconds, double decay);
    // Wooden bar (marimba-like): short, warm.
    static Samples Mallet(double freq, double seconds);
    // Band-passed noise whose centre glides from centre0 to centre1.
    static Samples Noise(std::mt19937& rng, double seconds, double attack, double decay, double centre0,
                         double centre1, double q);
    // Noise that swells and fades, as a card sliding on cloth or a gust.
    static Samples Swish(std::mt19937& rng, double seconds, double centre0, double centre1, double q);
    // A card slapped on the table.
    static Samples CardSnap(std::mt19937& rng, double brightness = 1.0);

    // Vowel colour by two formants, in place.
    static void Formants(Samples& s, double f1, double f2);
    // Small room; appends the tail.
    static void Reverb(Samples& s, double mix, double size);
    // Scales to the peak level in dBFS and fades the ends to avoid clicks.
    static void Finish(Samples& s, double peakDb);
};

} // namespace kerno::soundgen
