#pragma once
// The common root of everything a render track holds: composers and media objects.

#include <memory>

class GFRenderObject {
public:
    virtual ~GFRenderObject() = default;
};

using GFRenderObjectPtr = std::shared_ptr<GFRenderObject>;
