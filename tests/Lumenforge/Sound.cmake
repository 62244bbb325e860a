# Tests of the sound clips, tracks, mix and player, the movie-frame patch and the frame reader.
target_sources(test_Lumenforge PRIVATE
  GFAudioTrackTest.cpp
  GFMultipleAudioTracksPlayerTest.cpp
  GFSoundAheadTest.cpp
  SoundMixTest.cpp
)
target_sources(test_Lumenforge PRIVATE
  MovieFixtures.cpp
  ProgramRun.cpp
  VideoRenderPlugInTest.cpp
)
target_sources(test_Lumenforge PRIVATE GFVideoTest.cpp)
