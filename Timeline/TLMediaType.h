#pragma once
// Media type codes of dragged items and the kinds of media each lane takes. The codes are bit
// flags: a lane takes a drag when the code of its first item shares a bit with the lane's mask,
// so the first item alone decides the kind of the whole drag and code 0 is taken nowhere.

#include <cstdint>

inline constexpr int32_t TLMediaTypeNone = 0;
inline constexpr int32_t TLMediaTypeImage = 0x1;
inline constexpr int32_t TLMediaTypeMusic = 0x10;
inline constexpr int32_t TLMediaTypeVideo = 0x100;
inline constexpr int32_t TLMediaTypeEffect = 0x1000;
inline constexpr int32_t TLMediaTypeSubtitle = 0x10000;

// What each lane answers as its `supportMediaType`.
inline constexpr int32_t TLVideoTrackSupportMediaType = TLMediaTypeImage | TLMediaTypeVideo | TLMediaTypeEffect;
inline constexpr int32_t TLAudioTrackSupportMediaType = TLMediaTypeMusic;
inline constexpr int32_t TLTitleTrackSupportMediaType = TLMediaTypeSubtitle;

// Whether a lane with `supportMediaType` takes a drag whose first item has `draggingType`.
constexpr bool TLLaneAcceptsMediaType(int32_t supportMediaType, int32_t draggingType)
{
    return (supportMediaType & draggingType) != 0;
}
