/*
 * Writes uncompressed AVI movies: MovieFileBytes lays out a RIFF AVI form with the main header, a
 * video stream and, when the spec has sound channels, a sound stream, then a movi list that
 * follows each frame's picture chunk with its slice of the sound track, then an idx1 index of
 * every chunk's offset and size. Frame pixels come from MoviePixel's formula, the sound from a
 * synthesised run of tones over noise, and the IntroMovies step writes the two intro movies and
 * the sample.
 */
#include "forge/Movies.h"

#include <string>

#include "forge/Forge.h"
#include "forge/Pictures.h"
#include "forge/RiffWriter.h"

namespace forge {
namespace {

std::vector<uint8_t> FramePicture(const MovieSpec& spec, int frame) {
  bytes::Writer out;
  // Each row is filled out to BitmapRowBytes with zeros: the sample's 7 pixels of 16 bits take 14
  // bytes, and the rest of the row is padding.
  const size_t padding = BitmapRowBytes(spec.width, spec.bits) - static_cast<size_t>(spec.width) * spec.bits / 8;
  for (int row = 0; row < spec.height; ++row) {
    // Unless topDown, the bottom row is stored first, as the positive height in the strf header
    // declares.
    int y = spec.topDown ? row : spec.height - 1 - row;
    for (int x = 0; x < spec.width; ++x) {
      MovieRgb c = MoviePixel(spec, frame, x, y);
      if (spec.bits == 16) {
        // Keeps each channel's top 5 bits, red in bits 10 to 14: (255, 128, 0) gives 31 << 10 | 16
        // << 5 = 32256.
        out.U16(static_cast<uint16_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3));
      } else {
        // 24-bit pixels are stored blue, green, red.
        out.U8(c.b);
        out.U8(c.g);
        out.U8(c.r);
      }
    }
    out.Zeros(padding);
  }
  return out.Data();
}

std::vector<uint8_t> SoundTrack(const MovieSpec& spec) {
  const double seconds = static_cast<double>(spec.frames) / spec.framesPerSecond;
  Synth synth(spec.sound.rate, seconds);
  // A tone starts every quarter second, its pitch cycling through 220, 275, 330 and 385 Hz; intro
  // 0 lasts 12 / 10 = 1.2 s and gets five tones.
  for (int i = 0; i * 0.25 < seconds; ++i) synth.Tone(i * 0.25, 0.25, 220.0 * (1 + i % 4 * 0.25), 0.4);
  synth.Noise(0, seconds, 0.1, 0.9, 7);
  return EncodeSamples(spec.sound, synth.Render(spec.sound.channels));
}

void WriteStreamHeader(RiffWriter& riff, const char (&kind)[5], uint32_t scale, uint32_t rate, uint32_t length,
                       uint32_t bufferSize, uint32_t sampleSize, const MovieSpec& spec) {
  size_t header = riff.Open("strh");
  bytes::Writer& out = riff.Out();
  out.Bytes(kind, 4);
  out.U32(0);  // handler
  out.U32(0);  // flags
  out.U16(0);  // priority
  out.U16(0);  // language
  out.U32(0);  // initial frames
  out.U32(scale);
  out.U32(rate);
  out.U32(0);  // start
  out.U32(length);
  out.U32(bufferSize);
  out.U32(0xFFFFFFFF);  // quality: the default
  out.U32(sampleSize);
  out.U16(0);
  out.U16(0);
  // Only a video stream's frame rectangle carries the picture's size; a sound stream gets zeros.
  out.U16(static_cast<uint16_t>(kind[0] == 'v' ? spec.width : 0));
  out.U16(static_cast<uint16_t>(kind[0] == 'v' ? spec.height : 0));
  riff.Close(header);
}

}  // namespace

MovieSpec IntroMovieSpec(int number) {
  MovieSpec spec;
  spec.width = 320;
  spec.height = 180;
  if (number == 0) {
    spec.bits = 16;
    spec.frames = 12;
    spec.sound = {1, 11025, 8, false};
  } else {
    spec.bits = 24;
    spec.topDown = true;
    spec.frames = 10;
    spec.sound = {1, 22050, 16, false};
  }
  return spec;
}

MovieSpec SampleMovieSpec() {
  MovieSpec spec;
  spec.width = 7;  // rows of 5-5-5 pixels need padding to whole words
  spec.height = 5;
  spec.frames = 4;
  spec.repeatFrame = 2;
  spec.sound = {1, 11025, 8, false};
  return spec;
}

MovieRgb MoviePixel(const MovieSpec& spec, int frame, int x, int y) {
  // Frame 0 has nothing before it, so it is never redirected.
  if (frame == spec.repeatFrame && frame > 0) --frame;
  // The bar steps across by width / frames: intro 0 (320 wide, 12 frames) puts frame 3's bar at x
  // 80, 33 pixels wide.
  const int barLeft = frame * spec.width / spec.frames;
  const int barWidth = spec.width / 10 + 1;
  if (x >= barLeft && x < barLeft + barWidth) return {255, 255, 255};
  return {static_cast<uint8_t>(x * 255 / spec.width), static_cast<uint8_t>(y * 255 / spec.height),
          static_cast<uint8_t>((frame * 40 + x) & 0xFF)};
}

std::vector<uint8_t> MovieFileBytes(const MovieSpec& spec) {
  const bool sound = spec.sound.channels != 0;
  const uint32_t pictureBytes = static_cast<uint32_t>(BitmapRowBytes(spec.width, spec.bits) * spec.height);
  const std::vector<uint8_t> track = sound ? SoundTrack(spec) : std::vector<uint8_t>();
  const uint16_t blockAlign = static_cast<uint16_t>(spec.sound.channels * spec.sound.bits / 8);
  // Whole sample blocks per frame: 1001 bytes with blocks of 2 and 10 frames give 500 / 10 * 2 =
  // 100 bytes each, and the last frame takes the remaining 101.
  const uint32_t soundBytesPerFrame =
      sound ? static_cast<uint32_t>(track.size() / blockAlign / spec.frames * blockAlign) : 0;

  RiffWriter riff;
  size_t form = riff.Open("RIFF", "AVI ");
  size_t headers = riff.Open("LIST", "hdrl");
  size_t main = riff.Open("avih");
  bytes::Writer& out = riff.Out();
  // Microseconds per frame, 100000 at the default 10 frames a second.
  out.U32(1000000 / spec.framesPerSecond);
  out.U32((pictureBytes + soundBytesPerFrame) * spec.framesPerSecond);
  out.U32(0);     // padding granularity
  out.U32(0x10);  // has an index
  out.U32(static_cast<uint32_t>(spec.frames));
  out.U32(0);
  out.U32(sound ? 2 : 1);
  out.U32(pictureBytes);
  out.U32(static_cast<uint32_t>(spec.width));
  out.U32(static_cast<uint32_t>(spec.height));
  out.Zeros(16);
  riff.Close(main);

  size_t video = riff.Open("LIST", "strl");
  WriteStreamHeader(riff, "vids", 1, static_cast<uint32_t>(spec.framesPerSecond), static_cast<uint32_t>(spec.frames),
                    pictureBytes, 0, spec);
  size_t bitmap = riff.Open("strf");
  out.U32(40);
  out.I32(spec.width);
  out.I32(spec.topDown ? -spec.height : spec.height);
  out.U16(1);
  out.U16(static_cast<uint16_t>(spec.bits));
  out.U32(0);  // uncompressed
  out.U32(pictureBytes);
  out.Zeros(16);
  riff.Close(bitmap);
  riff.Close(video);

  if (sound) {
    size_t audio = riff.Open("LIST", "strl");
    // With scale blockAlign and rate rate * blockAlign, rate / scale is the sample rate; the
    // length counts sample blocks.
    WriteStreamHeader(riff, "auds", blockAlign, spec.sound.rate * blockAlign,
                      static_cast<uint32_t>(track.size() / blockAlign), soundBytesPerFrame, blockAlign, spec);
    size_t format = riff.Open("strf");
    out.U16(1);
    out.U16(spec.sound.channels);
    out.U32(spec.sound.rate);
    out.U32(spec.sound.rate * blockAlign);
    out.U16(blockAlign);
    out.U16(spec.sound.bits);
    out.U16(0);
    riff.Close(format);
    riff.Close(audio);
  }
  riff.Close(headers);

  struct IndexEntry {
    const char* id;
    uint32_t offset, size;
  };
  std::vector<IndexEntry> index;
  size_t movie = riff.Open("LIST", "movi");
  const size_t movieStart = movie + 4;  // index offsets count from the list's type
  size_t soundAt = 0;
  for (int frame = 0; frame < spec.frames; ++frame) {
    std::vector<uint8_t> picture = frame == spec.repeatFrame ? std::vector<uint8_t>() : FramePicture(spec, frame);
    // The offset is taken before the chunk is written, so it points at the chunk's id.
    index.push_back({"00db", static_cast<uint32_t>(riff.Size() - movieStart), static_cast<uint32_t>(picture.size())});
    riff.Chunk("00db", picture);
    if (sound) {
      // The last frame takes whatever sound the rounding down of soundBytesPerFrame left over.
      size_t bytes = frame + 1 == spec.frames ? track.size() - soundAt : soundBytesPerFrame;
      index.push_back({"01wb", static_cast<uint32_t>(riff.Size() - movieStart), static_cast<uint32_t>(bytes)});
      riff.Chunk("01wb", track.data() + soundAt, bytes);
      soundAt += bytes;
    }
  }
  riff.Close(movie);
  size_t indexChunk = riff.Open("idx1");
  for (const IndexEntry& entry : index) {
    out.Bytes(entry.id, 4);
    // Only picture chunks, whose id has 'd' third, get the key-frame flag; sound chunks get 0.
    out.U32(entry.id[2] == 'd' ? 0x10 : 0);  // every frame is a key frame
    out.U32(entry.offset);
    out.U32(entry.size);
  }
  riff.Close(indexChunk);
  riff.Close(form);
  return riff.Data();
}

namespace {

FORGE_STEP(IntroMovies) {
  for (int number = 0; number < 2; ++number)
    ctx.WriteFile("fmv\\intro" + std::to_string(number) + ".avi", MovieFileBytes(IntroMovieSpec(number)));
  ctx.WriteFile("samples\\movie\\sample.avi", MovieFileBytes(SampleMovieSpec()));
}

}  // namespace

}  // namespace forge
