# Movie pictures: the reader of movie frames, the "VideoRender" composition patch and the
# movie frame reader with its queue.
target_sources(Lumenforge PRIVATE
  compose/GFImageLink.cpp
  compose/GFMovieReader.cpp
  compose/GFVideo.cpp
  compose/VideoRenderPlugIn.cpp
)
