#pragma once
// What the range strip tells and asks its owner. Every method is optional: the defaults do
// nothing, and the two questions answer nothing (a strip that is not told the medium's length
// sizes new ranges by its padding; one that is not told otherwise lets ranges be added).

#include "ClipTime.h"

#include <cstddef>
#include <optional>

class QKeyEvent;

class QMMultipleClipViewDelegate {
public:
    virtual ~QMMultipleClipViewDelegate() = default;

    // The medium's length, asked once at set-up.
    virtual std::optional<ClipTime> multipleClipViewPresentDuraiton() { return std::nullopt; }
    // Whether a further range may be added to the ranges already there.
    virtual std::optional<bool> multipleClipViewShouldAddMultipleClips() { return std::nullopt; }

    virtual void multipleClipViewAddClipAtIndex(std::size_t index) { (void)index; }
    virtual void multipleClipViewRemoveClipAtIndex(std::size_t index) { (void)index; }
    virtual void multipleClipViewSelectClipAtIndex(std::size_t index) { (void)index; }
    virtual void multipleClipViewBeginDragged() {}
    virtual void multipleClipViewEndDragged() {}
    // Positions are fractions 0..1 of the strip.
    virtual void multipleClipViewCurrentPositionChanging(float position) { (void)position; }
    virtual void multipleClipViewCurrentPositionChanged(float position) { (void)position; }
    virtual void multipleClipViewMediaStartChanging(float position) { (void)position; }
    virtual void multipleClipViewMediaStartChanged(float position) { (void)position; }
    virtual void multipleClipViewMediaStopChanging(float position) { (void)position; }
    virtual void multipleClipViewMediaStopChanged(float position) { (void)position; }
    virtual void multipleClipViewMouseMovedAtPosition(float position) { (void)position; }
    // The up and down arrow keys.
    virtual void multipleClipViewKeyDown(QKeyEvent* event) { (void)event; }
};
