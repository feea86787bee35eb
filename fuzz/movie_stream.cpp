// Feeds arbitrary bytes, as a movie file, to the movie stream the intro and the realm view
// play: opened by its game path, started with its sound track, its first frame decoded and
// stopped. Whatever the bytes, a stream that opens has a picture to decode into and plays
// without reading past its file; one that does not open answers a failure code.
#include <cstdint>
#include <vector>

#include "GameDataFuzz.h"
#include "platform/MovieStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DataFolder("movie_stream", {"fmv"});
  fuzz::WriteInputAs({"fmv/intro0.avi"}, data, size);
  platform::MovieStream stream;
  const int32_t opened = stream.Open("fmv\\INTRO0.AVI");
  if (opened != platform::kMovieOk) {
    fuzz::Expect(opened < 0 && !stream.IsOpen());
    return 0;
  }
  fuzz::Expect(stream.Width() >= 1 && stream.Height() >= 1 && stream.FrameCount() >= 1);
  std::vector<uint16_t> pixels(static_cast<size_t>(stream.Width()) * static_cast<size_t>(stream.Height()));
  fuzz::Expect(stream.Update(pixels.data(), false) == platform::kMovieNotOpen);  // not started yet
  fuzz::Expect(stream.Run() == platform::kMovieOk);
  // The first frame is due at once; later ones would wait for the clock.
  fuzz::Expect(stream.Update(pixels.data(), true) == platform::kMovieOk);
  fuzz::Expect(stream.FramesShown() == 1);
  stream.Stop();
  return 0;
}
