/*
 * Makes sound files. A Synth keeps one mono buffer of double samples at a fixed rate. Tone, Sweep,
 * Noise and Chord each add into that buffer, so later calls mix with earlier ones, and each
 * returns the Synth so calls can be chained. Render scales and clips the buffer to 16-bit samples,
 * in mono or as interleaved stereo with a pan. WaveFileBytes wraps those samples in a RIFF WAVE
 * with a PCM fmt chunk and a data chunk.
 */
#include "forge/Wave.h"

#include <algorithm>
#include <cmath>

#include "core/Random.h"
#include "forge/ForgeMath.h"
#include "forge/RiffWriter.h"

namespace forge {
namespace {

// Rises over the first 5 ms (no click), then decays.
double Envelope(double t, double length, double decay) {
  // The attack ramps from 0 to 1 over 5 ms and the release falls to 0 over the last 10 ms. The
  // exponential is over time as a fraction of the length, so with decay 2 the sound ends at
  // exp(-2), about 0.14 of its start.
  double attack = std::min(1.0, t / 0.005);
  double release = std::min(1.0, (length - t) / 0.01);  // and never stops abruptly
  return attack * std::max(0.0, release) * std::exp(-decay * t / std::max(length, 1e-6));
}

}  // namespace

std::vector<uint8_t> EncodeSamples(const WaveLayout& layout, const std::vector<int16_t>& samples) {
  bytes::Writer out;
  for (int16_t sample : samples) {
    // An 8-bit WAV sample is unsigned, so it takes the top byte plus 128: -32768 becomes 0, 0
    // becomes 128 and 32767 becomes 255.
    if (layout.bits == 8)
      out.U8(static_cast<uint8_t>((sample >> 8) + 128));
    else
      out.I16(sample);
  }
  return out.Data();
}

std::vector<uint8_t> WaveFileBytes(const WaveLayout& layout, const std::vector<int16_t>& samples) {
  RiffWriter riff;
  size_t form = riff.Open("RIFF", "WAVE");
  // Bytes per frame: stereo 16-bit gives 4, so at 22050 Hz the byte rate is 88200.
  uint16_t blockAlign = static_cast<uint16_t>(layout.channels * layout.bits / 8);
  size_t format = riff.Open("fmt ");
  bytes::Writer& out = riff.Out();
  // Format tag 1 is plain PCM.
  out.U16(1);
  out.U16(layout.channels);
  out.U32(layout.rate);
  out.U32(layout.rate * blockAlign);
  out.U16(blockAlign);
  out.U16(layout.bits);
  // Adds a zero extra-size field, so the fmt chunk is 18 bytes instead of 16.
  if (layout.extendedFormat) out.U16(0);
  riff.Close(format);
  riff.Chunk("data", EncodeSamples(layout, samples));
  riff.Close(form);
  return riff.Data();
}

// Keeps at least one sample, even for a zero length.
Synth::Synth(uint32_t rate, double seconds)
    : rate_(rate), samples_(static_cast<size_t>(std::max(1.0, seconds * rate)), 0.0) {}

Synth& Synth::Tone(double start, double length, double hertz, double level, int harmonics, double decay) {
  size_t first = static_cast<size_t>(start * rate_);
  size_t count = static_cast<size_t>(length * rate_);
  // Samples that would fall past the buffer's end are dropped.
  for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    double t = static_cast<double>(i) / rate_;
    double value = 0.0;
    double weight = 1.0;
    // Each harmonic has half the weight of the one before it (1, 0.5, 0.25), so three harmonics
    // can peak at 1.75 before the 0.5 scaling.
    for (int h = 1; h <= harmonics; ++h, weight *= 0.5) value += weight * std::sin(2 * kPi * hertz * h * t);
    samples_[first + i] += level * 0.5 * value * Envelope(t, length, decay);
  }
  return *this;
}

Synth& Synth::Sweep(double start, double length, double fromHertz, double toHertz, double level) {
  size_t first = static_cast<size_t>(start * rate_);
  size_t count = static_cast<size_t>(length * rate_);
  double phase = 0.0;
  for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    double t = static_cast<double>(i) / rate_;
    double hertz = fromHertz + (toHertz - fromHertz) * t / length;
    // The phase is accumulated rather than computed from t, so the pitch glides without jumps.
    phase += 2 * kPi * hertz / rate_;
    samples_[first + i] += level * std::sin(phase) * Envelope(t, length, 2.0);
  }
  return *this;
}

Synth& Synth::Noise(double start, double length, double level, double smoothing, uint32_t seed, double decay) {
  CRandom random(seed);
  size_t first = static_cast<size_t>(start * rate_);
  size_t count = static_cast<size_t>(length * rate_);
  double held = 0.0;
  for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    double t = static_cast<double>(i) / rate_;
    // The low 16 bits map to [-1, 1): 0 gives -1 and 32768 gives 0. A smoothing of 0 keeps white
    // noise, and values near 1 make it darker and quieter.
    double white = static_cast<double>(random.Next() & 0xFFFF) / 32768.0 - 1.0;
    held = smoothing * held + (1.0 - smoothing) * white;
    samples_[first + i] += level * held * Envelope(t, length, decay);
  }
  return *this;
}

Synth& Synth::Chord(double start, double length, const std::vector<double>& hertz, double level) {
  // The level is split among the notes, so adding notes doesn't make the chord louder.
  for (double h : hertz) Tone(start, length, h, level / static_cast<double>(hertz.size()), 2, 1.5);
  return *this;
}

std::vector<int16_t> Synth::Render(uint16_t channels, double pan) const {
  std::vector<int16_t> out;
  out.reserve(samples_.size() * channels);
  // A pan of -1 silences the right channel and +1 the left; 0.5 gives a left gain of 0.5 and a
  // right gain of 1. Mono output ignores the pan.
  double left = channels == 2 ? std::min(1.0, 1.0 - pan) : 1.0;
  double right = std::min(1.0, 1.0 + pan);
  // Values are clamped to [-1, 1] and then scaled, so -1 becomes -32767.
  auto clip = [](double v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)); };
  for (double sample : samples_) {
    out.push_back(clip(sample * left));
    if (channels == 2) out.push_back(clip(sample * right));
  }
  return out;
}

}  // namespace forge
