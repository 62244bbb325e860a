#pragma once
// The application's document: its effect option is 5 when none is stored, and every document
// it makes turns the model's themes on.

#include "Document.h"

class HBDocument final : public Document {
public:
    HBDocument(SlideshowArrayPtr slideshows, Parts parts);

    uint64_t effectOption() const override { return 5; }
    void documentWillBeReused() override;
};
