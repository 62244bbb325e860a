# Movie pictures: the reader of movie frames, the "VideoRender" composition patch and the
# movie frame reader with its queue.
target_sources(Lumenforge PRIVATE
  GFImageLink.cpp
  GFMovieReader.cpp
  GFVideo.cpp
  MovieFrameImage.cpp
  VideoRenderPlugIn.cpp
)
