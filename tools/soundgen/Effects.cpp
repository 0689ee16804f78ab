#include "tools/soundgen/Effects.h"

#include <cmath>
#include <functional>
#include <map>

namespace kerno::soundgen {

namespace {

using S = Synth;

double Note(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Brass-like note: a filtered saw with a soft swell.
Samples Brass(int midi, double seconds, double brightness = 2500) {
    ToneSpec tone{Wave::Saw, Note(midi), 0, seconds, 0.03, seconds * 1.5};
    tone.lowPass = brightness;
    tone.vibratoHz = 5.5;
    tone.vibratoSemitones = 0.08;
    return S::Tone(tone);
}

// A sung syllable: a saw through two vowel formants.
Samples Syllable(double f0, double f1, double seconds, double formant1, double formant2) {
    Samples s = S::Tone({Wave::Saw, f0, f1, seconds, 0.015, seconds * 0.6, 6, 0.15});
    S::Formants(s, formant1, formant2);
    return s;
}

// Notes struck one after the other.
Samples Arpeggio(std::initializer_list<int> notes, double step, double ring, bool bells) {
    Samples out;
    double at = 0;
    for (int n : notes) {
        S::Mix(out, bells ? S::Bell(Note(n), ring, ring * 0.35) : S::Mallet(Note(n), ring), at);
        at += step;
    }
    return out;
}

Samples Riffle(std::mt19937& rng, double seconds, int cards) {
    std::uniform_real_distribution<double> jitter(0.7, 1.0);
    Samples out = S::Swish(rng, seconds * 0.9, 900, 1600, 0.7);
    for (float& v : out) v *= 0.25f;
    for (int i = 0; i < cards; ++i) {
        // Cards fall slowly at first, quicker in the middle, slower again at the end.
        double x = static_cast<double>(i) / cards;
        double at = seconds * 0.85 * (x - 0.12 * std::sin(2 * std::numbers::pi * x));
        S::Mix(out, S::CardSnap(rng, 0.6), at, static_cast<float>(0.35 * jitter(rng)));
    }
    return out;
}

Samples Clap(std::mt19937& rng) {
    std::uniform_real_distribution<double> pick(0.0, 1.0);
    return S::Noise(rng, 0.05, 0.001, 0.008 + 0.006 * pick(rng), 1100 + 900 * pick(rng), 1300, 1.1);
}

Samples Zap(double from, double to, double seconds) {
    ToneSpec tone{Wave::Square, from, to, seconds, 0.003, seconds * 0.5};
    tone.lowPass = 3000;
    return S::Tone(tone);
}

struct Recipe {
    double peakDb;
    std::function<Samples(std::mt19937&)> make;
};

const std::map<int, Recipe>& Recipes() {
    static const std::map<int, Recipe> recipes = {
        // a hand put back in order: a quick slide and a tap
        {3,
         {-3,
          [](std::mt19937& r) {
              Samples s = S::Swish(r, 0.16, 1200, 2600, 1.2);
              S::Mix(s, S::CardSnap(r), 0.13, 0.8f);
              return s;
          }}},
        // bid panel buttons: a soft wooden click
        {4,
         {-6,
          [](std::mt19937& r) {
              Samples s = S::Mallet(Note(84), 0.09);
              S::Mix(s, S::Noise(r, 0.01, 0.0005, 0.002, 4000, 4000, 1), 0, 0.3f);
              return s;
          }}},
        // a card leaves the hand
        {5,
         {-4,
          [](std::mt19937& r) {
              Samples s = S::Swish(r, 0.14, 2600, 1100, 1.3);
              S::Mix(s, S::CardSnap(r, 0.7), 0.1, 0.6f);
              return s;
          }}},
        // a card flipped over and laid down
        {6,
         {-3,
          [](std::mt19937& r) {
              Samples s = S::CardSnap(r, 0.8);
              S::Mix(s, S::Swish(r, 0.06, 3000, 1800, 1.5), 0.02, 0.5f);
              S::Mix(s, S::CardSnap(r), 0.07);
              return s;
          }}},
        // connection lost: two soft falling tones
        {8,
         {-4,
          [](std::mt19937&) {
              Samples s;
              S::Mix(s, S::Tone({Wave::Triangle, Note(76), 0, 0.45, 0.01, 0.18}), 0);
              S::Mix(s, S::Tone({Wave::Triangle, Note(69), 0, 0.7, 0.01, 0.3}), 0.22);
              S::Reverb(s, 0.35, 0.5);
              return s;
          }}},
        // game lost: a falling, wobbling horn
        {12,
         {-5,
          [](std::mt19937&) {
              Samples s;
              const int notes[] = {55, 54, 53};
              for (int i = 0; i < 3; ++i) S::Mix(s, Brass(notes[i], 0.36, 1400), 0.38 * i);
              ToneSpec last{Wave::Saw, Note(52), Note(51), 1.1, 0.03, 0.9, 5, 0.35};
              last.lowPass = 1200;
              S::Mix(s, S::Tone(last), 1.14);
              S::Reverb(s, 0.25, 0.4);
              return s;
          }}},
        // end of a hand: two warm bars
        {13,
         {-4,
          [](std::mt19937&) {
              Samples s = Arpeggio({72, 79}, 0.14, 0.7, false);
              S::Reverb(s, 0.3, 0.5);
              return s;
          }}},
        // game won: a rising fanfare with bells on top
        {15,
         {-2,
          [](std::mt19937&) {
              Samples s;
              const int notes[] = {60, 64, 67};
              for (int i = 0; i < 3; ++i) S::Mix(s, Brass(notes[i], 0.16), 0.13 * i, 0.8f);
              for (int n : {60, 64, 67, 72}) S::Mix(s, Brass(n, 1.0), 0.42, 0.45f);
              S::Mix(s, Arpeggio({84, 88, 91, 96}, 0.07, 0.9, true), 0.42, 0.35f);
              S::Reverb(s, 0.3, 0.7);
              return s;
          }}},
        // level changed, an image lands: a round pop
        {16,
         {-5,
          [](std::mt19937&) {
              Samples s = S::Tone({Wave::Sine, 420, 1100, 0.09, 0.002, 0.05});
              S::Mix(s, S::Bell(Note(93), 0.3, 0.08), 0.05, 0.25f);
              return s;
          }}},
        // a bid is shown: two knocks on the table
        {18,
         {-4,
          [](std::mt19937& r) {
              Samples s;
              for (double at : {0.0, 0.12}) {
                  S::Mix(s, S::Mallet(Note(57), 0.12), at);
                  S::Mix(s, S::Noise(r, 0.04, 0.0005, 0.006, 900, 700, 1.2), at, 0.5f);
              }
              return s;
          }}},
        // someone joins, the colour or direction changes: a clear ding
        {19,
         {-5,
          [](std::mt19937&) {
              Samples s = S::Bell(Note(88), 0.8, 0.25);
              S::Reverb(s, 0.3, 0.5);
              return s;
          }}},
        // a card dealt or taken
        {20,
         {-3,
          [](std::mt19937& r) {
              Samples s = S::Swish(r, 0.05, 1500, 2500, 1);
              S::Mix(s, S::CardSnap(r), 0.03);
              return s;
          }}},
        // a card picked up or refused: a light tick
        {21,
         {-7,
          [](std::mt19937& r) {
              Samples s = S::Tone({Wave::Sine, 1900, 1500, 0.05, 0.001, 0.009});
              S::Mix(s, S::Noise(r, 0.01, 0.0003, 0.0015, 5000, 5000, 1), 0, 0.4f);
              return s;
          }}},
        // chat, messages, buttons: a bubble blip
        {22,
         {-7,
          [](std::mt19937&) {
              Samples s = S::Tone({Wave::Sine, 600, 1250, 0.07, 0.003, 0.04});
              S::Mix(s, S::Tone({Wave::Sine, 1250, 2400, 0.06, 0.003, 0.03}), 0.045, 0.35f);
              return s;
          }}},
        // new game: a riffle shuffle, the bridge and a tap on the table
        {24,
         {-3,
          [](std::mt19937& r) {
              Samples s = Riffle(r, 0.8, 44);
              S::Mix(s, S::Swish(r, 0.25, 700, 1300, 0.8), 0.78, 0.35f);
              S::Mix(s, S::CardSnap(r), 1.02);
              return s;
          }}},
        // a seat wins: a short rising chime
        {25,
         {-4,
          [](std::mt19937&) {
              Samples s = Arpeggio({79, 83, 86}, 0.08, 0.8, true);
              S::Reverb(s, 0.3, 0.5);
              return s;
          }}},
        // a trick meets the bid: two clinks
        {26,
         {-5,
          [](std::mt19937&) {
              Samples s = Arpeggio({84, 88}, 0.09, 0.6, true);
              S::Reverb(s, 0.25, 0.4);
              return s;
          }}},
        // a big bid met: a sparkling run
        {27,
         {-4,
          [](std::mt19937& r) {
              Samples s = Arpeggio({79, 81, 84, 88, 91, 96}, 0.06, 0.8, true);
              S::Mix(s, S::Swish(r, 0.6, 6000, 8000, 2), 0.05, 0.08f);
              S::Reverb(s, 0.35, 0.6);
              return s;
          }}},
        // choice accepted: two rising bars
        {30,
         {-5,
          [](std::mt19937&) {
              Samples s = Arpeggio({81, 88}, 0.1, 0.45, false);
              S::Reverb(s, 0.2, 0.3);
              return s;
          }}},
        // choice refused: a short falling buzz
        {31,
         {-10,
          [](std::mt19937&) {
              Samples s = Zap(Note(64), Note(63), 0.14);
              S::Mix(s, Zap(Note(60), Note(58), 0.22), 0.15);
              return s;
          }}},
        // skip: three kinds of zap
        {32,
         {-8,
          [](std::mt19937& r) {
              Samples s = Zap(1300, 180, 0.3);
              S::Mix(s, S::Swish(r, 0.25, 4000, 900, 1.5), 0, 0.5f);
              return s;
          }}},
        {33,
         {-7,
          [](std::mt19937& r) {
              Samples s = S::Swish(r, 0.22, 5000, 700, 2);
              S::Mix(s, Zap(Note(81), Note(69), 0.12), 0.16, 0.6f);
              return s;
          }}},
        {34,
         {-8,
          [](std::mt19937& r) {
              Samples s = Zap(Note(72), Note(72), 0.1);
              S::Mix(s, Zap(Note(66), Note(66), 0.18), 0.11);
              S::Mix(s, S::Noise(r, 0.08, 0.001, 0.02, 200, 150, 1), 0.11, 0.8f);
              return s;
          }}},
        // emoji: "wow"
        {35,
         {-3,
          [](std::mt19937&) {
              Samples s = Syllable(170, 300, 0.28, 450, 850);
              S::Mix(s, Syllable(300, 260, 0.45, 750, 1150), 0.24);
              return s;
          }}},
        // emoji: a harp sweep, all heart
        {36,
         {-4,
          [](std::mt19937&) {
              Samples s;
              const int notes[] = {72, 76, 79, 83, 84, 88, 91};
              for (int i = 0; i < 7; ++i)
                  S::Mix(s, S::Tone({Wave::Triangle, Note(notes[i]), 0, 0.9, 0.002, 0.3}), 0.05 * i, 0.5f);
              S::Reverb(s, 0.45, 0.7);
              return s;
          }}},
        // emoji: a laugh
        {37,
         {-3,
          [](std::mt19937& r) {
              Samples s;
              for (int i = 0; i < 4; ++i) {
                  double f = 330 - 18 * i;
                  S::Mix(s, Syllable(f, f * 0.93, 0.12, 780, 1250), 0.15 * i);
                  S::Mix(s, S::Noise(r, 0.04, 0.005, 0.015, 1500, 1500, 1), 0.15 * i, 0.4f);
              }
              return s;
          }}},
        // a game is won: "ta-da"
        {41,
         {-2,
          [](std::mt19937&) {
              Samples s;
              for (int n : {55, 62, 67, 71}) S::Mix(s, Brass(n, 0.16), 0, 0.5f);
              for (int n : {60, 64, 67, 72}) S::Mix(s, Brass(n, 1.2, 3000), 0.2, 0.5f);
              S::Mix(s, Arpeggio({84, 91, 96}, 0.05, 1.0, true), 0.2, 0.3f);
              S::Reverb(s, 0.35, 0.8);
              return s;
          }}},
        // emoji: applause
        {42,
         {-3,
          [](std::mt19937& r) {
              Samples s;
              std::uniform_real_distribution<double> at(0.0, 1.0);
              for (int i = 0; i < 140; ++i) {
                  double x = at(r);
                  // most claps near the start, thinning out
                  S::Mix(s, Clap(r), 1.5 * x * x, static_cast<float>(0.3 + 0.4 * at(r)));
              }
              S::Reverb(s, 0.3, 0.5);
              return s;
          }}},
        // emoji: a kiss
        {43,
         {-4,
          [](std::mt19937& r) {
              Samples s = S::Noise(r, 0.03, 0.001, 0.006, 1800, 2200, 2);
              S::Mix(s, S::Tone({Wave::Sine, 700, 1700, 0.12, 0.01, 0.06}), 0.02, 0.6f);
              S::Reverb(s, 0.2, 0.3);
              return s;
          }}},
        // menu window change: a soft whoosh
        {44, {-6, [](std::mt19937& r) { return S::Swish(r, 0.32, 400, 2300, 1.8); }}},
        // emoji: boing
        {47,
         {-6,
          [](std::mt19937&) {
              return S::Tone({Wave::Triangle, 160, 260, 0.6, 0.003, 0.25, 11, 2.5});
          }}},
        // a card goes back into the deck
        {56,
         {-4,
          [](std::mt19937& r) {
              Samples s = S::Swish(r, 0.24, 2400, 800, 1.2);
              S::Mix(s, S::CardSnap(r, 0.6), 0.2, 0.7f);
              return s;
          }}},
        // penalty cards: a sad "wah-wah" and three cards drawn
        {57,
         {-3,
          [](std::mt19937& r) {
              Samples s = Syllable(Note(55), Note(54), 0.25, 600, 1000);
              S::Mix(s, Syllable(Note(52), Note(50), 0.4, 500, 900), 0.27);
              for (int i = 0; i < 3; ++i) S::Mix(s, S::CardSnap(r), 0.75 + 0.09 * i, 0.7f);
              return s;
          }}},
    };
    return recipes;
}

} // namespace

std::vector<int> Effects::Numbers() {
    std::vector<int> numbers;
    for (const auto& [n, recipe] : Recipes()) numbers.push_back(n);
    return numbers;
}

Samples Effects::Make(int n) {
    auto found = Recipes().find(n);
    if (found == Recipes().end()) return {};
    std::mt19937 rng(static_cast<std::mt19937::result_type>(1000 + n));
    Samples s = found->second.make(rng);
    Synth::Finish(s, found->second.peakDb);
    return s;
}

} // namespace kerno::soundgen
