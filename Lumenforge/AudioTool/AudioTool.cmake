# The sound side of the render library: clips, tracks, the mix and the preview's sound player.
target_sources(Lumenforge PRIVATE
  AudioTool/GFAudio.cpp
  AudioTool/GFAudioReader.cpp
  AudioTool/GFAudioTrack.cpp
  AudioTool/GFAudioTrackGroup.cpp
  AudioTool/GFMultipleAudioTracksPlayer.cpp
  AudioTool/GFSoundAhead.cpp
  AudioTool/MixSound2.cpp
)
target_include_directories(Lumenforge PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/AudioTool")
